// The city's rewarded entry into the offline payout: a second way to the doubled collection, beside the
// payout panel's own doubled control.
#include "city/CityBuilder.h"
#include "city/PlayerSession.h"
#include "platform/Log.h"
#include "services/AdsController.h"

void CityBuilder::ShowRewarded() {
    AdsController::instance()->ShowRewardedAd([](bool earned) {
        if (!earned) {
            Log("closed before ad completion");
            return;
        }
        Log("give the reward");
        if (PlayerSession* session = PlayerSession::Instance.get()) session->CollectX2Rewards();
    });
}
