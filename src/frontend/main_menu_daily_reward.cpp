// The main menu's daily reward: readiness and countdown, opening, claiming and the saved date.
#include "core/settings_keys.h"
#include "core/stored.h"
#include "frontend/daily_reward.h"
#include "frontend/main_menu.h"
#include "frontend/menu_rules.h"
#include "platform/ui/focus_scope.h"

namespace sw {

LocalDateTime MainMenu::readLocalTime() {
  const LocalDateTime now = LocalClock::now();
  DT_H = now.hour;
  DT_M = now.minute;
  DT_S = now.second;
  currentTime = reward::secondsOfDay(now);
  return now;
}

void MainMenu::dailyRewardFrame() {
  const LocalDateTime now = readLocalTime();
  // An opening counts before "LastLogIn" is written 3 s later: the button used to open the
  // reward again, and raise "Day" again, in those seconds.
  if (reward::ready(now, stored::getInt(keys::LastLogIn), stored::getInt(keys::LastLogInDate)) &&
      reward::dateKey(now) != openedOn_) {
    rewardTimerText->text = reward::kReadyText;
    isRewardActive = true;
    return;
  }
  isRewardActive = false;
  timeRemaining = rewardTimer - currentTime;
  rewardTimerText->text = reward::countdown(timeRemaining);
}

void MainMenu::GetDailyReward() {
  click();
  if (isRewardActive) {
    rewardPanel->setActive(true);
    stored::setInt(keys::Day, stored::getInt(keys::Day) + 1);
    openedOn_ = reward::dateKey(LocalClock::now());
    unsaved_ = true;
    claimable_ = true;
    DailyRewardsContainers();
    startSequence(SaveLastLoginTime().named("SaveLastLoginTime"));
    isRewardActive = false;
    return;
  }
  rewardNotReady->setActive(true);
  startSequence(setActiveFalse().named("setActiveFalse"));
}

void MainMenu::markClaims(bool claimedNow) {
  // Days before the streak day were claimed on earlier days; today's once its tile paid.
  for (int i = 0; i < static_cast<int>(rewardClaimed.size()); ++i)
    if (SceneObject* mark = rewardClaimed[static_cast<size_t>(i)].get())
      mark->setActive(i < day - 1 || (claimedNow && i == day - 1));
}

void MainMenu::DailyRewardsContainers() {
  day = stored::getInt(keys::Day);
  if (day >= 1 && day <= reward::kDays)
    for (int i = 0; i < day; ++i) sceneEntry(rewardBtns, i, "rewardBtns")->interactable = true;
  markClaims(false);
  // The panel opens on today's tile, the one that pays.
  if (FocusScope* scope = rewardPanel->get<FocusScope>();
      scope && day >= 1 && day <= static_cast<int>(rewardBtns.size()))
    if (Button* today = rewardBtns[static_cast<size_t>(day - 1)].get())
      scope->first = &today->object();
}

void MainMenu::ClaimButton() {
  // Every tile up to the streak day is enabled and each press used to pay the day's prize again:
  // one claim per opening, and none without an opening.
  if (!claimable_) return;
  claimable_ = false;
  day = stored::getInt(keys::Day);
  const reward::Prize prize = reward::prizeFor(day);
  switch (prize.kind) {
    case reward::Prize::Coins:
      dailyRewardCoins = static_cast<float>(prize.coins);
      stored::addInt(keys::TotalScore, prize.coins);
      break;
    case reward::Prize::Train:
      stored::setInt(keys::unlockedTrain(prize.train), 1);
      break;
    case reward::Prize::AllTrains:
      for (int i = 0; i < trains::kCount; ++i) stored::setInt(keys::unlockedTrain(i), 1);
      break;
    case reward::Prize::Nothing:
      break;
  }
  for (auto& tile : rewardBtns)
    if (tile) tile->interactable = false;
  markClaims(prize.kind != reward::Prize::Nothing);
}

void MainMenu::RewardOkayBtn() {
  click();
  // OKAY on an opening whose tile was not pressed used to close the panel with nothing paid and
  // the day used up: it collects today's prize.
  ClaimButton();
  rewardPanel->setActive(false);
  isRewardActive = false;
  startSequence(SaveLastLoginTime().named("SaveLastLoginTime"));
}

void MainMenu::BackFromDailyReward() {
  click();
  // The opening has used up the day, so closing the panel collects its prize as OKAY does.
  ClaimButton();
  rewardPanel->setActive(false);
  menu->setActive(true);
}

Sequence MainMenu::SaveLastLoginTime() {
  readLocalTime();
  co_await seconds(3);
  // The date of the opening, not of this moment: with the menu open across midnight the renewing
  // sequence used to write the new day and take its reward before it was ever offered.
  if (openedOn_ > 0) saveLastLogIn(dateOf(openedOn_));
  if (isRewardActive) co_return;
  startSequence(SaveLastLoginTime().named("SaveLastLoginTime"));
  co_await seconds(2);
  Button* button = dailyRewardBtn->get<Button>();
  if (!button)
    throw std::runtime_error("dailyRewardBtn '" + dailyRewardBtn->path() + "' has no Button");
  button->setEnabled(true);
}

LocalDateTime MainMenu::dateOf(int key) {
  return {key / 10000, key / 100 % 100, key % 100, 0, 0, 0};
}

void MainMenu::saveLastLogIn(const LocalDateTime& t) {
  unsaved_ = false;
  // The last date paid only moves forward: an opening under a clock set back must not lower it,
  // or the later date would pay again once the clock is right.
  const int key = reward::dateKey(t);
  const int last = stored::getInt(keys::LastLogInDate);
  if (last >= key && last % 100 == stored::getInt(keys::LastLogIn)) return;
  // "LastLogIn" keeps its day of the month for older saves; the full date beside it tells a
  // later month's same day apart.
  stored::setInt(keys::LastLogIn, t.day);
  stored::setInt(keys::LastLogInDate, key);
}

void MainMenu::onDestroy() {
  // Leaving the menu within 3 s of an opening used to stop the sequence before it wrote the day,
  // and the same day's reward opened again on the next visit.
  if (!unsaved_) return;
  saveLastLogIn(dateOf(openedOn_));
}

Sequence MainMenu::setActiveFalse() {
  co_await seconds(1.8);
  rewardNotReady->setActive(false);
}

void MainMenu::describeDailyReward(TypeInfo<MainMenu>& t) {
  t.field("rewardTimer", &MainMenu::rewardTimer)
      .field("rewardTimerText", &MainMenu::rewardTimerText)
      .field("DT_H", &MainMenu::DT_H)
      .field("DT_M", &MainMenu::DT_M)
      .field("DT_S", &MainMenu::DT_S)
      .field("currentTime", &MainMenu::currentTime)
      .field("timeRemaining", &MainMenu::timeRemaining)
      .field("isRewardActive", &MainMenu::isRewardActive)
      .field("day", &MainMenu::day)
      .field("dailyRewardCoins", &MainMenu::dailyRewardCoins)
      .field("rewardBtns", &MainMenu::rewardBtns)
      .field("rewardClaimed", &MainMenu::rewardClaimed)
      .field("dailyRewardBtn", &MainMenu::dailyRewardBtn)
      .field("rewardPanel", &MainMenu::rewardPanel)
      .field("rewardNotReady", &MainMenu::rewardNotReady)
      .op("GetDailyReward", &MainMenu::GetDailyReward)
      .op("ClaimButton", &MainMenu::ClaimButton)
      .op("RewardOkayBtn", &MainMenu::RewardOkayBtn)
      .op("BackFromDailyReward", &MainMenu::BackFromDailyReward)
      .op("DailyRewardsContainers", &MainMenu::DailyRewardsContainers)
      .op("SaveLastLoginTime", &MainMenu::SaveLastLoginTime)
      .op("setActiveFalse", &MainMenu::setActiveFalse);
}

}  // namespace sw
