#pragma once
// What a tool window asks of the main frame beyond its window management: the active views, the message
// boxes, and opening a sibling tool window. The main frame answers; tests fake it.
#include "common/message_sink.h"

namespace quon {

class IWaveView;
class IXyView;

class IToolViewHost {
public:
    virtual ~IToolViewHost() = default;
    virtual IWaveView* GetActiveWaveView() const = 0;
    virtual IXyView* GetActiveXyView() const = 0;
    virtual IMessageSink& GetToolDlgMessages() = 0;
    // Opens the time-axis cursor window (with its refresh) when it has no window.
    virtual void EnsureCsrDlgOpen() = 0;
};

}  // namespace quon
