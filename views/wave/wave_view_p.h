#pragma once
// The time-axis view's own state: what only the view's implementation files read and write. Files that
// only talk to a view include views/wave/wave_view.h, which holds this record behind a pointer.
#include "common/message_sink.h"
#include "common/profile.h"
#include "document/envelope_store.h"
#include "document/quon_doc.h"
#include "ports/capture_services.h"
#include "ports/scroll_sync.h"
#include "ports/wave_view_host.h"
#include "ports/wave_view_services.h"
#include "print/core/prt_graph.h"
#include "views/common/core/channel_row_label.h"
#include "views/common/core/wave_cursors.h"
#include "views/common/core/wave_gauges.h"
#include "views/common/core/wave_gestures.h"
#include "views/common/core/wave_hit_test.h"
#include "views/common/core/wave_overlay_source.h"
#include "views/common/core/wave_raster.h"
#include "views/common/core/wave_resize_tracker.h"
#include "views/common/core/wave_view_settings.h"
#include "views/common/core/wave_view_setup.h"
#include "views/common/core/wave_view_state.h"
#include "views/wave/core/wave_calc_settings.h"
#include "views/wave/core/wave_ch_markers.h"
#include "views/wave/core/wave_channel_drag.h"
#include "views/wave/core/wave_context_menu.h"
#include "views/wave/core/wave_sample_source.h"
#include "views/wave/core/wave_status_bar.h"
#include "views/wave/core/waveform_renderer.h"
#include "views/wave/wave_view.h"
#include "views/wave/wave_view_print_source.h"

#include <QPoint>
#include <QSize>
#include <QString>

#include <array>
#include <memory>
#include <vector>

namespace quon {

struct CWaveView::Private {
    explicit Private(CWaveView& view) : printSource_(view) {}

    WaveViewState state_;
    WaveViewSettings settings_;
    WaveLayout layout_;
    TimeScrollBarState scrollBar_;
    const IWaveSampleSource* source_ = nullptr;
    IMessageSink* messages_ = nullptr;
    CScrollSync* scrollSync_ = nullptr;
    bool laidOut_ = false;
    QSize laidOutSize_;  // the view's size when it was last laid out
    bool imageValid_ = false;
    bool rendering_ = false;
    bool sizing_ = false;
    bool envelopeDue_ = false;
    std::array<Rect, 2> statusBars_{};
    CQuonDoc* doc_ = nullptr;
    // The search window's level-list row in this view.
    int srchLevelRow_ = -1;
    // The Waveform Control's row in this view.
    int chSetRow_ = -1;
    std::unique_ptr<IWaveSampleSource> docSource_;
    QScrollBar* timeBar_ = nullptr;
    bool syncingBar_ = false;
    int selectedEventMark_ = -1;
    QString captionText_;
    Profile* profile_ = nullptr;
    bool timeLabelMargin_ = false;  // as the last layout used it

    // Gauges, time axis, grid, CH markers and remark band.
    const IWaveOverlaySource* overlay_ = nullptr;
    std::unique_ptr<IWaveOverlaySource> docOverlay_;
    const CQuonDoc* docOverlayFor_ = nullptr;
    ChMarkerMetrics chMarkerMetrics_;
    int chMarkerMode_ = kChMarkerModeNormal;
    int dragKind_ = -1;
    int dragPosition_ = -1;
    std::array<std::array<GaugeSlots, kGraphCountLimit>, kWaveGroupCount> gaugeSlots_{};
    std::array<Rect, kMaxAnalogRecords> analogMarkerRects_{};
    std::array<Rect, kMaxPulseRecords> pulseMarkerRects_{};
    std::array<Rect, kMaxLogicRecords> logicMarkerRects_{};
    std::vector<int> remarkRows_;
    std::vector<QString> remarkTexts_;
    Rect timeAxisTextRect_;
    WaveMarkerState markers_;
    bool paperPass_ = false;  // DrawToDC draws for a printer or a capture

    IWaveViewHost* viewHost_ = nullptr;
    CalcSettings calcSettings_;
    bool calcSettingsLoaded_ = false;
    bool detailPrint_ = false;
    bool previewing_ = false;
    WaveViewPrintSource printSource_;
    int screenColorType_ = 0;
    int dragTimer_ = 0;

    // Mouse gestures.
    OperationModeState opMode_;
    // The gauge limit being edited: kind (0 analog, 2 pulse, -1 none), record position and edge (1 upper,
    // 2 lower).
    struct GaugeLimitEdit {
        int kind = -1;
        int position = 0;
        int edge = 0;
    };
    GaugeLimitEdit limitEdit_;
    QLineEdit* captionEdit_ = nullptr;
    int composeIndex_ = -1;
    // Resize frames.
    ResizeTrackers trackers_ = MakeResizeTrackers();
    std::array<Rect, kResizeTrackerCount> trackerArmRects_{};
    TrackerDrag trackerDrag_;
    QPoint hoverPoint_;  // the pointer's client point at the last move over the view
    int autoScroll_ = 0;
    int autoScrollSpeed_ = kAutoScrollStartBack;
    int autoScrollTimer_ = 0;
    bool remarkArrowHeld_ = false;
    int remarkArrowDirection_ = 1;
    int remarkTimer_ = 0;
    QPoint lastPan_;

    // Context menus and the commands behind them.
    WaveContextState context_;
    CWaveViewMenus* menus_ = nullptr;  // a child of the view
};

}  // namespace quon
