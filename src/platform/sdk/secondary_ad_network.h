// The secondary ad network as the game reaches it: interstitial and rewarded videos by placement.
#pragma once
#include <memory>
#include <string>

namespace sw::sdk {

/// How a shown video ended: the player skipped it, watched it to the end, or the network cannot
/// tell.
enum class ShowCompletionState { Skipped, Completed, Unknown };
const char* showCompletionName(ShowCompletionState s);

/// What the network reports; every call comes on the network's own thread.
class SecondaryAdsListener {
 public:
  virtual ~SecondaryAdsListener() = default;
  virtual void OnInitializationComplete() {}
  virtual void OnInitializationFailed(const std::string& /*error*/,
                                      const std::string& /*message*/) {}
  virtual void OnAdLoaded(const std::string& /*placement*/) {}
  virtual void OnFailedToLoad(const std::string& /*placement*/, const std::string& /*error*/,
                              const std::string& /*message*/) {}
  virtual void OnShowFailure(const std::string& /*placement*/, const std::string& /*error*/,
                             const std::string& /*message*/) {}
  virtual void OnShowStart(const std::string& /*placement*/) {}
  virtual void OnShowClick(const std::string& /*placement*/) {}
  virtual void OnShowComplete(const std::string& /*placement*/, ShowCompletionState /*state*/) {}
};

/// The network: initialisation, then loads and shows addressed by placement name. Used from the
/// main thread only; the listeners are kept alive while they may still be called.
class SecondaryAdNetwork {
 public:
  virtual ~SecondaryAdNetwork() = default;
  virtual void initialize(const std::string& gameId, bool testMode,
                          std::shared_ptr<SecondaryAdsListener> listener) = 0;
  /// True once the initialisation has completed.
  virtual bool isInitialized() const = 0;
  virtual void load(const std::string& placement, std::shared_ptr<SecondaryAdsListener> l) = 0;
  virtual void show(const std::string& placement, std::shared_ptr<SecondaryAdsListener> l) = 0;
};

}  // namespace sw::sdk
