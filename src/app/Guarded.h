#pragma once
// Every event handler runs inside Guarded: an error leaves the handler for the application-wide
// error box, the silent abort shows nothing, and nothing crosses Qt's event loop.
#include <functional>
#include <string>
#include <string_view>

class QWidget;

namespace tolvane::app {

// True when the handler ended normally.
bool Guarded(QWidget* parent, const std::function<void()>& handler);

}  // namespace tolvane::app
