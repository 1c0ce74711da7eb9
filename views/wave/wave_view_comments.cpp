// The time-axis view's title comment, graph names and comments, and their place in the file header.
#include "views/wave/wave_view_p.h"

#include <QPainter>

#include <algorithm>

namespace quon {

void CWaveView::DrawTitleComment(QPainter& painter)
{
    std::string title, subTitle;
    if (d_->doc_) {
        title = d_->doc_->Header(0).GetTitle();
        subTitle = d_->doc_->Header(0).GetGraphName(GetWaveGroup());
    }
    CWaveBaseView::DrawTitleComment(&painter, title, subTitle);
}

void CWaveView::DrawGraphNames(QPainter& painter) { CWaveBaseView::DrawGraphNames(&painter); }

void CWaveView::DrawComments(QPainter& painter) { CWaveBaseView::DrawComments(&painter); }

Rect CWaveView::GetGraphArea(int graph) const
{
    return graph >= 0 && graph < std::min(d_->layout_.graphCount, kGraphCountLimit)
               ? d_->layout_.graph[static_cast<std::size_t>(graph)]
               : Rect{};
}

void CWaveView::SetLegendLook(const LegendLook& look)
{
    d_->settings_.remarkTextColor = look.textColor;
    d_->settings_.remarkFont = look.font;
}

std::vector<std::uint8_t> CWaveView::BuildFileCommentBuffer() const { return quon::BuildFileCommentBuffer(Comments()); }

void CWaveView::ExtractFileCommentBuffer(const std::vector<std::uint8_t>& buffer)
{
    CWaveBaseView::ExtractFileCommentBuffer(buffer.data(), static_cast<int>(buffer.size()), 0);
}

void CWaveView::FeedbackWaveCommentInfoToHead(HeadViewState& view)
{
    std::vector<std::uint8_t> buffer = CommitComments(view.GetWaveCommentBuf(0));
    if (buffer.empty())
        view.FreeWaveCommentBuf(0);
    else
        view.SetWaveCommentBuf(0, std::move(buffer));
}

void CWaveView::TakeCommentsFromHeader(const HeadViewState& view)
{
    // The view wrote its comments into the header before a template or a split set it up again, so the
    // buffer replaces the list rather than adding to it.
    const auto buffer = view.GetWaveCommentBuf(0);
    if (buffer.empty())
        ForgetCommentBase();
    else
        ReplaceCommentsFromBuffer(buffer.data(), static_cast<int>(buffer.size()));
}

}  // namespace quon
