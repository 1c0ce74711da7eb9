/*
 * Maps a tool window index to a newly built window tied to the given host. Each call builds
 * another window and no pointer to it stays here, so the caller owns the result, has to keep it
 * for reuse, and must test for null before using it.
 */
#include "tools/tool_dlg_factory.h"

#include "document/tool_dlg_services.h"
#include "tools/calc_dlg.h"
#include "tools/ch_set_dlg.h"
#include "tools/csr_dlg.h"
#include "tools/info_dlg.h"
#include "tools/rng_csr_dlg.h"
#include "tools/srch_dlg.h"
#include "tools/volt_csr_dlg.h"
#include "tools/xy_csr_dlg.h"

namespace quon {

std::unique_ptr<CFloatDlg> MakeToolDlg(int index, IFloatDlgHost& host)
{
    switch (index) {
    case ToolDlgCsr: return std::make_unique<CCsrDlg>(host);
    case ToolDlgVoltCsr: return std::make_unique<CVoltCsrDlg>(host);
    case ToolDlgRngCsr: return std::make_unique<CRngCsrDlg>(host);
    case ToolDlgInfo: return std::make_unique<CInfoDlg>(host);
    case ToolDlgSrch: return std::make_unique<CSrchDlg>(host);
    case ToolDlgCalc: return std::make_unique<CCalcDlg>(host);
    case ToolDlgChSet: return std::make_unique<CChSetDlg>(host);
    case ToolDlgXyCsr: return std::make_unique<CXyCsrDlg>(host);
    default: return nullptr;
    }
}

}  // namespace quon
