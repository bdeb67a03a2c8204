#include "common/datafilepath.h"

namespace cvt {

std::string DataFilePath;

}  // namespace cvt
