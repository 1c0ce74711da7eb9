#pragma once
// What a tool window asks of the main frame beyond its window management: the active views, the message
// boxes, and opening a sibling tool window. The main frame answers; tests fake it.
#include "common/message_sink.h"

#include <string>

namespace quon {

class ILoggingView;
class IWaveView;
class IXyView;

class IToolViewHost {
public:
    virtual ~IToolViewHost() = default;
    virtual IWaveView* GetActiveWaveView() const = 0;
    virtual IXyView* GetActiveXyView() const = 0;
    // The view of the active logging window; null while another kind of window or none is active.
    virtual ILoggingView* GetActiveLoggingView() const = 0;
    virtual IMessageSink& GetToolDlgMessages() = 0;
    // Opens the time-axis cursor window (with its refresh) when it has no window.
    virtual void EnsureCsrDlgOpen() = 0;
    // The folder under which the program keeps the files the user saves by name (the calculation
    // settings' "CalcSet"), ending in "/".
    virtual std::string GetUserDataFolder() const = 0;
    // Makes `path` the calculation-settings file a new time-axis view loads ("AutoLoadCalcFile").
    virtual void SetAutoLoadCalcFile(const std::string& path) = 0;
};

}  // namespace quon
