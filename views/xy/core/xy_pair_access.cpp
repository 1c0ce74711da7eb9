/*
 * Reads and changes single fields of one XY pair stored in a page. Each accessor first gets the
 * pair from PairOf, which holds the index check, so a new accessor should do the same rather than
 * index xyPairs itself. Nothing is kept here between calls. Two setters write more than one field
 * that must agree: the channel with its record index, and the graph with its entry per layout.
 */
#include "views/xy/core/xy_pair_access.h"

#include "views/xy/core/xy_view_state.h"

namespace quon {
namespace {

const XyPairInfo* PairOf(const WaveGroup& page, int pair)
{
    // The count comes from the page and may exceed the array, so both limits are checked.
    if (pair < 0 || pair >= static_cast<int>(page.xyPairCount) || pair >= kXyPairsPerPage)
        return nullptr;
    return &page.xyPairs[static_cast<std::size_t>(pair)];
}

XyPairInfo* PairOf(WaveGroup& page, int pair)
{
    // Casting const away is sound here because the caller's page is not const.
    return const_cast<XyPairInfo*>(PairOf(static_cast<const WaveGroup&>(page), pair));
}

}  // namespace

bool IsPairShown(const WaveGroup& page, int pair)
{
    const XyPairInfo* p = PairOf(page, pair);
    return p && p->show != 0;
}

void SetPairShown(WaveGroup& page, int pair, bool shown)
{
    if (XyPairInfo* p = PairOf(page, pair))
        p->show = shown ? 1 : 0;
}

int GetPairChannel(const WaveGroup& page, int pair, int axis)
{
    const XyPairInfo* p = PairOf(page, pair);
    if (!p)
        return 0;
    // Any axis other than 0 reads Y here, while the gauge accessors accept only 0 and 1.
    const int unit = axis ? p->yUnit : p->xUnit;
    const int kind = axis ? p->yKind : p->xKind;
    const int channel = axis ? p->yChannel : p->xChannel;
    // The masks keep a negative or large field out of its neighbours: unit 1, kind 1, channel 5
    // gives 0x01010005, and channel -1 fills only the low 16 bits. A result of 0 can also mean
    // unit 0, analog, channel 0.
    return static_cast<int>((static_cast<unsigned>(unit) & 0xFF) << 24 | (static_cast<unsigned>(kind) & 0xFF) << 16 |
                            (static_cast<unsigned>(channel) & 0xFFFF));
}

void SetPairChannel(WaveGroup& page, int pair, int axis, int unit, int channel, int kind)
{
    XyPairInfo* p = PairOf(page, pair);
    if (!p)
        return;
    // Looked up from the new values, so that the stored index matches the channel stored beside
    // it.
    const int record = FindPageRecord(page, kind, unit, channel);
    if (axis) {
        p->yKind = kind;
        p->yUnit = unit;
        p->yChannel = channel;
        p->yRecord = record;
    } else {
        p->xKind = kind;
        p->xUnit = unit;
        p->xChannel = channel;
        p->xRecord = record;
    }
}

ColorRef GetPairColor(const WaveGroup& page, int pair)
{
    const XyPairInfo* p = PairOf(page, pair);
    return p ? p->color : 0;
}

void SetPairColor(WaveGroup& page, int pair, ColorRef color)
{
    if (XyPairInfo* p = PairOf(page, pair))
        p->color = color;
}

bool GetPairGaugeShown(const WaveGroup& page, int pair, int axis)
{
    const XyPairInfo* p = PairOf(page, pair);
    if (!p || (axis != 0 && axis != 1))
        return true;
    return (axis ? p->yGauge : p->xGauge) != 0;
}

void SetPairGaugeShown(WaveGroup& page, int pair, int axis, bool shown)
{
    XyPairInfo* p = PairOf(page, pair);
    if (!p || (axis != 0 && axis != 1))
        return;
    (axis ? p->yGauge : p->xGauge) = shown ? 1 : 0;
}

int GetPairGraph(const WaveGroup& page, int pair)
{
    const XyPairInfo* p = PairOf(page, pair);
    return p ? p->graph : 0;
}

void SetPairGraph(WaveGroup& page, int pair, int graph, int layoutIndex)
{
    XyPairInfo* p = PairOf(page, pair);
    // A bad layout index leaves the current graph unchanged too, so the two never part here. The
    // graph number itself is not checked.
    if (!p || layoutIndex < 0 || layoutIndex > 15)
        return;
    p->graph = graph;
    p->graphByLayout[static_cast<std::size_t>(layoutIndex)] = graph;
}

int GetPairGraphForLayout(const WaveGroup& page, int pair, int rows, int columns)
{
    const XyPairInfo* p = PairOf(page, pair);
    const int index = XyViewState::LayoutIndexOf(rows, columns);
    // Only layouts up to 4 x 4 have an entry; a wider one, such as 1 x 8, answers 0. The index is
    // used only after this check.
    if (!p || rows < 1 || rows > 4 || columns < 1 || columns > 4)
        return 0;
    return p->graphByLayout[static_cast<std::size_t>(index)];
}

int GetPairStyle(const WaveGroup& page, int pair)
{
    const XyPairInfo* p = PairOf(page, pair);
    return p ? p->style : 0;
}

void SetPairStyle(WaveGroup& page, int pair, int style)
{
    // A style outside 0 to 9 keeps the old one instead of being limited.
    if (XyPairInfo* p = PairOf(page, pair); p && style >= 0 && style <= 9)
        p->style = style;
}

int GetPairWidth(const WaveGroup& page, int pair)
{
    const XyPairInfo* p = PairOf(page, pair);
    return p ? p->width : 1;
}

void SetPairWidth(WaveGroup& page, int pair, int width)
{
    if (XyPairInfo* p = PairOf(page, pair))
        p->width = width;
}

}  // namespace quon
