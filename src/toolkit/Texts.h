#pragma once
// Every name, description, fixed and composed message that the game shows, posts or schedules, and
// every image file name that depends on an index. All texts are UTF-8 and returned by value.
//
// The TEXT_ constants are built during static initialisation, composed ones after the parts they
// contain; being inline, they are ready before any static object of a file that includes this
// header. The tables behind the getText functions are built on first use; both are read-only and
// live until the program exits. Templates with printf placeholders are filled with formatText
// (toolkit/Format.h).
//
// An index outside its table answers an empty text or name (logged in debug builds) and reads
// nothing outside the table. Functions that read the game state or the remote values (the powerup,
// photo, share and boost texts) call GameManager and the bridge: main thread only. The rest are
// pure.

#include <array>
#include <string>

/// One row of a text table. Fields a row does not fill hold "？？？".
struct _textData {  // NOLINT(bugprone-reserved-identifier): the name the game's texts are known by
    _textData(std::string name, std::string description, std::string hiddenName,
              std::string hiddenDescription);

    std::string name;
    std::string description;
    /// Shown instead of the name while the entry is locked; for generators the unlock condition,
    /// for powerup items the unlock-condition template.
    std::string hiddenName;
    /// Shown instead of the description while the entry is locked.
    std::string hiddenDescription;
};

inline const std::string TEXT_UNIT = "匹";
inline const std::string TEXT_COUNT_UNIT = "回";
inline const std::string TEXT_ENEMY = "ぽむたエビル";
/// %d: the most killers that fit.
inline const std::string TEXT_MAX_KILLER_NUM_SHOW = "(最大:%d回)";
inline const std::string TEXT_AD_BOOST_UNDER_BUTTON = "動画を見て\nブースト！";
inline const std::string TEXT_AD_BOOST_NAME = "動画を見てブースト！";
/// %d, %02d: minutes and seconds left.
inline const std::string TEXT_AD_BOOST_NOW = "ブースト中！\n終了まで %d分%02d秒";
/// %02d three times: hour, minute and second of the recovery time.
inline const std::string TEXT_AD_BOOST_UNAVAILABLE = "回復までお待ち下さい。\n\n回復時刻: %02d:%02d:%02d";
inline const std::string TEXT_STAGE_OPEN_NAME = "シェアしてゲット！";
inline const std::string TEXT_STAGE_OPEN_DESCRIPTION = "SNSにシェアするとぽむたが増えます！";
inline const std::string TEXT_RECOMMEND_APPLY_UNDER_BUTTON = "ぽむた\nおすすめアプリ";
inline const std::string TEXT_DIALOG_FROM_BACKGROUND_TITLE = "あなたがいない間に…";
/// %d: enemies driven off while away. Ends with a line break.
inline const std::string TEXT_DIALOG_FROM_BACKGROUND_KILL_ENEMY_NUM = TEXT_ENEMY + "を%d回撃退しました。\n";
/// %s: the grouped count of heroes taken while away.
inline const std::string TEXT_DIALOG_FROM_BACKGROUND_KILLED_HERO_NUM =
    "「%s" + TEXT_UNIT + "」のぽむたが" + TEXT_ENEMY + "にやられました。";
inline const std::string TEXT_ALERT_BONUS_TUTORIAL_TITLE = "チュートリアル クリア！";
inline const std::string TEXT_ALERT_BONUS_TUTORIAL =
    "ぽむたを" + std::to_string(100) + TEXT_UNIT + "プレゼント！";
/// Titles of the nine statistics rows of the status tab, row 0 first.
inline const std::array<std::string, 9> TEXT_STATUS_TITLE = {
    "総ぽむた数",
    "最高瞬間ぽむた数",
    "最初のぽむた発生日時",
    "ぽむた発生器のタップの生産数",
    "ぽむた発生器のタップの回数",
    TEXT_ENEMY + "が来た回数",
    TEXT_ENEMY + "を追い出した回数",
    "小銭投げ回数",
    TEXT_ENEMY + "にやられたぽむた数",
};

// --- Table lookups ---

/// Chara type: 0 (and below) is the ordinary hero, 1..10 the rare hero of stage 0..9.
std::string getTextCharaName(int i);
std::string getTextCharaDescription(int i);
std::string getTextCharaHiddenName(int i);
std::string getTextCharaHiddenDescription(int i);

/// Rare chara index 0..9.
std::string getTextRareCharaName(int i);
std::string getTextRareCharaDescription(int i);
std::string getTextRareCharaHiddenName(int i);
std::string getTextRareCharaHiddenDescription(int i);

/// Enemy type 0..5.
std::string getTextEnemyName(int type);
std::string getTextEnemyDescription(int type);

/// Generator index 0..4.
std::string getTextGeneratorName(int i);
std::string getTextGeneratorDescription(int i);
std::string getTextGeneratorUnlockCondition(int i);

/// Stage index 0..9. The Locked forms answer what a locked stage shows ("？？？").
std::string getTextStageName(int i);
std::string getTextStageDescription(int i);
std::string getTextStageNameLocked(int i);
std::string getTextStageDescriptionLocked(int i);

/// Stage 0..9, phase 0..2.
std::string getTextPowerupItemName(int stage, int phase);

std::string getTextAttackItemName();
std::string getTextAttackItemDescription();
/// Case index 0..4.
std::string getTextAttackCaseItemName(int i);
std::string getTextAttackCaseItemDescription(int i);

// --- Composed messages ---

/// The item's description with its multiplier (bonusValue, truncated) put in.
std::string getTextPowerupItemDescription(int stage, int phase);
/// "<stage name or ？？？>の Lv.<level needed> で解放".
std::string getTextPowerupItemUnlockCondition(int stage, int phase);
/// What unlocks photo i (0..11); "？？？" above 11.
std::string getTextPhotoLockedDescription(int i);

std::string getTextSNSHashTag();
/// The store short link, without a scheme.
std::string getTextSNSLink();
/// The remote "head" and "tail" texts, read again on every call.
std::string getTextSNSHead();
std::string getTextSNSTail();
/// The post that shares the hero count n.
std::string getTextShare(unsigned long long n);
/// The post that shares photo i; photos 0..10 open with their quote.
std::string getTextPhotoShare(int i);
/// How long the video-ad boost lasts and by how much production rises (remote values).
std::string getTextAdBoostDescription();

std::string getTextLocalNotificationBuyNextStage();
std::string getTextLocalNotificaitonBuyNextGenerator();
std::string getTextLocalNotificationMaxTotalCharaNum();
std::string getTextLocalNotificationEnemyKilled();
std::string getTextLocalNotificationEnemyAppeared();
std::string getTextLocalNotificationCharaNumKiriban(unsigned long long n);

// --- Resource names (image files; index i gives the number i + 1 in the name) ---

std::string getResourceTransCharaName();
/// The argument does not change the name.
std::string getResourceHomeBgName(int count);
/// The argument does not change the name.
std::string getShareImageName(int i);
/// The argument does not change the name.
std::string getStatusPhotoItemLockedName(int i);
/// Chara type 0..10.
std::string getResourceCharaName(int type);
/// Generator count 0..4.
std::string getResourceGeneratorName(int count);
/// Stage 0..9.
std::string getResourceStageItemName(int stage);
/// Generator 0..4.
std::string getResourceGeneratorItemNormalName(int i);
/// Case 0..4.
std::string getResourceCaseItemNormalName(int i);
/// Stage 0..9, phase 0..2; the three phases of a stage share one image.
std::string getResourcePowerupItemNormalName(int stage, int phase);
/// Enemy type 0..5.
std::string getResourceEnemyItemName(int type);
std::string getResourceEnemyStandName(int type);
/// Chara type 0..10.
std::string getStatusCharaItemName(int type);
std::string getStatusCharaItemLockedName(int type);
/// Photo 0..11.
std::string getStatusPhotoItemName(int i);
std::string getPhotoImageName(int i);
std::string getPhotoPortraitName(int i);
