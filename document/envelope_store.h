#pragma once
// The min/max envelope of one file slot's recording, shared by every window that shows it: the first
// window that asks starts the build in the background, later ones get the same envelope (ready or still
// being built). A request for channels the envelope does not hold starts one build of them together with
// those it holds. The slot releases it, stopping a build in progress, before its mapping goes.
#include "document/wave_envelope.h"

#include <memory>
#include <mutex>
#include <span>
#include <vector>

namespace quon {

class CEnvelopeStore {
public:
    CEnvelopeStore() = default;
    ~CEnvelopeStore() { Release(); }
    CEnvelopeStore(const CEnvelopeStore&) = delete;
    CEnvelopeStore& operator=(const CEnvelopeStore&) = delete;

    // Makes sure an envelope holding every 16-bit channel of `channels` is built or being built.
    void Request(std::span<const SampleChannel> channels);
    // The envelope when it is ready, else null (callers then read raw).
    std::shared_ptr<const CWaveEnvelope> Ready() const;
    // Stops a build in progress and forgets the envelope.
    void Release();
    // Builds started so far.
    int BuildCount() const;
    // Waits for the build in progress, if any, to end (on the thread that requests and releases).
    void WaitForBuild();

private:
    mutable std::mutex mutex_;
    std::shared_ptr<CWaveEnvelope> envelope_;
    std::vector<SampleChannel> held_;
    int builds_ = 0;
};

}  // namespace quon
