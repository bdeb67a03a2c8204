#pragma once
// The one error box every failure of a window's event handler reaches:
// MessageBoxW with the stop icon, the application title and one OK button.
// Every window procedure runs its handlers through runHandler(), so nothing
// thrown crosses into Windows' own code or ends the program.

#include <exception>
#include <string>
#include <utility>

namespace cvt::win {

// Shows the message (UTF-8) with the full-stop rule applied.
void showErrorBox(const std::string& message);

template <typename Fn>
void runHandler(Fn&& body)
{
    try {
        std::forward<Fn>(body)();
    } catch (const std::exception& e) {
        showErrorBox(e.what());
    } catch (...) {
        showErrorBox(std::string());
    }
}

// The same for a handler that answers its message: the answer, or
// `failed` when it threw (after the error box).
template <typename Result, typename Fn>
Result answerHandler(Fn&& body, Result failed = Result{})
{
    Result result = failed;
    runHandler([&] { result = std::forward<Fn>(body)(); });
    return result;
}

}  // namespace cvt::win
