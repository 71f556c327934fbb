/*
 * Runs a handler and turns the exceptions caught here into false: EAbort silently, the others
 * after an error box over the parent.
 */
#include "app/Guarded.h"

#include <exception>
#include <new>
#include <string>

#include "app/MessageBoxes.h"
#include "text/Errors.h"

namespace tolvane::app {

bool Guarded(QWidget* parent, const std::function<void()>& handler) {
  try {
    handler();
    return true;
  } catch (const EAbort&) {
    return false;
  } catch (const EError& error) {
    ShowErrorBox(parent, tolvane::ErrorBoxText(error.Message()));
  } catch (const std::bad_alloc&) {
    // Must stay ahead of std::exception, its base class, or that clause would catch it first and
    // show what() instead.
    ShowErrorBox(parent, tolvane::ErrorBoxText("Out of memory"));
  } catch (const std::exception& error) {
    ShowErrorBox(parent, tolvane::ErrorBoxText(error.what()));
  }
  return false;
}

}  // namespace tolvane::app
