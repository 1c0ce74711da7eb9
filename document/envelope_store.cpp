/*
 * Keeps one background-built envelope and the list of channels it covers, both guarded by one
 * mutex. Request, Release and WaitForBuild take the pointer under the lock but stop or wait only
 * after letting it go, so Ready is not held up meanwhile.
 */
#include "document/envelope_store.h"

#include <algorithm>

namespace quon {

void CEnvelopeStore::Request(std::span<const SampleChannel> channels)
{
    std::shared_ptr<CWaveEnvelope> previous;
    {
        std::lock_guard lock(mutex_);
        const auto held = [this](const SampleChannel& ch) {
            return std::any_of(held_.begin(), held_.end(),
                               [&](const SampleChannel& h) { return CWaveEnvelope::SameReading(h, ch); });
        };
        // Starts from the held channels so that the list only grows: holding A and B, a request
        // for B and C builds A, B and C.
        std::vector<SampleChannel> wanted = held_;
        for (const SampleChannel& ch : channels)
            if (ch.valid && ch.Is16Bit() && !held(ch) &&
                std::none_of(wanted.begin(), wanted.end(), [&](const SampleChannel& w) { return CWaveEnvelope::SameReading(w, ch); }))
                wanted.push_back(ch);
        // Equal sizes mean that nothing was added.
        if (envelope_ && wanted.size() == held_.size())
            return;
        if (wanted.empty())
            return;
        previous = std::move(envelope_);
        held_ = wanted;
        envelope_ = std::make_shared<CWaveEnvelope>();
        envelope_->StartBuild(std::move(wanted));
        ++builds_;
    }
    // A narrower envelope that is still being built is of no more use.
    if (previous)
        previous->Stop();
}

std::shared_ptr<const CWaveEnvelope> CEnvelopeStore::Ready() const
{
    std::lock_guard lock(mutex_);
    // After a widening request this is null until the new build ends, even for channels that were
    // ready before.
    return envelope_ && envelope_->IsReady() ? envelope_ : nullptr;
}

void CEnvelopeStore::Release()
{
    std::shared_ptr<CWaveEnvelope> envelope;
    {
        std::lock_guard lock(mutex_);
        envelope = std::move(envelope_);
        held_.clear();
    }
    if (envelope)
        envelope->Stop();
}

void CEnvelopeStore::WaitForBuild()
{
    std::shared_ptr<CWaveEnvelope> envelope;
    {
        std::lock_guard lock(mutex_);
        envelope = envelope_;
    }
    if (envelope)
        envelope->Wait();
}

int CEnvelopeStore::BuildCount() const
{
    std::lock_guard lock(mutex_);
    return builds_;
}

}  // namespace quon
