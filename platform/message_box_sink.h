#pragma once
// Shows core messages as modal message boxes over a parent window.
#include "common/message_sink.h"

class QWidget;

namespace quon {

class MessageBoxSink final : public IMessageSink {
public:
    explicit MessageBoxSink(QWidget* parent = nullptr) : m_parent(parent) {}
    MsgAnswer Show(const std::string& text, MsgIcon icon = MsgIcon::Warning,
                   MsgButtons buttons = MsgButtons::Ok) override;

private:
    QWidget* m_parent;
};

}  // namespace quon
