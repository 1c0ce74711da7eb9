#pragma once
// The main frame makes each floating tool window on first use through this factory.
#include "tools/float_dlg.h"

#include <memory>

namespace quon {

// Tool window `index` (ToolDlgIndex); null for an index outside the eight.
std::unique_ptr<CFloatDlg> MakeToolDlg(int index, IFloatDlgHost& host);

}  // namespace quon
