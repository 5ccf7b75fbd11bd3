#pragma once
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace hh {

// The advertising hook. There is no advertising: every operation does nothing and no advert is
// ever ready, so the paths that wait for one never run. Keeps the first live instance.
class MobileAdsManager : public Component {
public:
    static inline Handle<MobileAdsManager> Instance;
    void Awake() override;
    void GamePlayed() {}
    void ShowBanner() {}
    void HideBanner() {}
    bool IsRewardAdReady() const { return false; }
    bool IsInterstitialReady() const { return false; }
    void ShowRewardAd() {}
    void ShowInterstitial() {}
};

}  // namespace hh
