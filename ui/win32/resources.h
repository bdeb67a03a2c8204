#pragma once
// Resource numbers shared by the executable's resource script and the code.

#define IDI_PROGRAM 1
#define IDR_SPLASH_JPEG 101
