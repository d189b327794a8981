/*
 * Answers the game's Japanese texts by index, composes the messages that carry numbers or remote
 * values, and builds image file names. A table lookup runs from the public function through a row
 * finder, which checks the index and logs a bad one, to fieldOf, which copies one field or turns a
 * missing row into an empty string. Powerup descriptions and conditions take a further step: the
 * stored template gets its number from the stage's powerup data. Indexed image names use no table
 * and go through numberedName, which checks against a count instead.
 */
#include "toolkit/Texts.h"

#include <string_view>
#include <utility>
#include <vector>

#include "bridge/Native.h"
#include "game/BalanceData.h"
#include "game/GameManager.h"
#include "game/StageInfo.h"
#include "toolkit/Format.h"

// The struct has no default constructor, so a std::array table of these rows with a row too few
// does not compile.
_textData::_textData(std::string name_, std::string description_, std::string hiddenName_,
                     std::string hiddenDescription_)
    : name(std::move(name_)),
      description(std::move(description_)),
      hiddenName(std::move(hiddenName_)),
      hiddenDescription(std::move(hiddenDescription_)) {}

namespace {

constexpr int kCharaTypeCount = 11;  // the ordinary hero and the ten rare heroes
// Photos 0..9 belong to the stages, 10 to all stages together and 11 to unlocking everything, as
// getTextPhotoLockedDescription words them.
constexpr int kPhotoCount = 12;
constexpr int kPhotoQuoteCount = 11;  // the last photo has no quote
constexpr std::string_view kUnknown = "？？？";
// Every local notification starts with it; kept empty so that a prefix is added in one place.
constexpr std::string_view kNotificationPrefix = "";
constexpr std::string_view kStoreShortLink = "ulmora.jp/pomuta/app";

// The tables are built on first use, so that no static initialiser elsewhere can see them unbuilt.
const _textData& heroText() {
    static const _textData table{"ぽむた", "とある世界から湧き出した不思議な顔文字", "？？？", "？？？"};
    return table;
}

// Row 0 here is chara type 1, because type 0 has its own row in heroText; charaRow does the shift.
const std::array<_textData, 10>& rareCharaTexts() {
    static const std::array<_textData, 10> table{{
        {"サイボーグぽむた", "改造を施されたぽむた", "？？？", "？？？"},
        {"耳が生えてるぽむた", "生き物と同化したぽむた", "？？？", "？？？"},
        {"ふわふわ感のあるぽむた", "ちょっぴり軽量化されたぽむた", "？？？", "？？？"},
        {"レアなメタルっぽいぽむた", "レアなぽむた", "？？？", "？？？"},
        {"レインボーぽむた", "虹をえがくぽむた", "？？？", "？？？"},
        {"黒いぽむた", "何故か黒いぽむた", "？？？", "？？？"},
        {"概念と化したぽむた", "自分自身を概念と昇華させたぽむた", "？？？", "？？？"},
        {"ぐにゃぁっとしたぽむた", "空間のはざまに取り残されたぽむた", "？？？", "？？？"},
        {"中国産ぽむた", "これじゃない感が凄いぽむた", "？？？", "？？？"},
        {"黒い太陽型のぽむた", "ダークネス・サンを具現化したぽむた", "？？？", "？？？"},
    }};
    return table;
}

// Names are bounded by this table's size but enemy image names by ENEMY_KIND_COUNT, so a new enemy
// needs both changed together.
const std::array<_textData, 6>& enemyTexts() {
    static const std::array<_textData, 6> table{{
        {"ピザぽむた", "食べ過ぎて太ったぽむた", "？？？", "？？？"},
        {"マッスルぽむた", "ガッチリした体型のぽむた", "？？？", "？？？"},
        {"発狂ぽむた", "ネジが一本抜けたぽむた", "？？？", "？？？"},
        {"口臭ぽむた", "息が臭いぽむた", "？？？", "？？？"},
        {"炎上ぽむた", "色々炎上しているぽむた", "？？？", "？？？"},
        {"ダークネスぽむた", "闇に堕ちたぽむた", "？？？", "？？？"},
    }};
    return table;
}

// The third field holds the unlock condition here, not a substitute name. The tap counts are part
// of the text, so a change to the unlock rule needs an edit by hand.
const std::array<_textData, 5>& generatorTexts() {
    static const std::array<_textData, 5> table{{
        {"巨大ぽむた", "大きな姿だがぽむたを生成する事しか出来ない", "----", "？？？"},
        {"ガチャ", "夢の広がるぽむたガチャ", "ぽむたをタップで100回発生させるとアンロック", "？？？"},
        {"錬金術", "古来より伝わる錬金術でぽむたを生み出す", "ぽむたをタップで500回発生させるとアンロック",
         "？？？"},
        {"クローン施設", "細胞をコピーすることにより圧倒的な生産力を可能にした",
         "ぽむたをタップで1200回発生させるとアンロック", "？？？"},
        {"召喚魔方陣", "計り知れない「闇」の力が次々とぽむたを召喚する",
         "ぽむたをタップで2000回発生させるとアンロック", "？？？"},
    }};
    return table;
}

// The order matters beyond this table: powerupTexts copies the stage names into its descriptions
// by position, and the photo texts use the same stage index.
const std::array<_textData, 10>& stageTexts() {
    static const std::array<_textData, 10> table{{
        {"ぽむ工場", "ぽむたを生み出すライン式の工場", "？？？", "？？？"},
        {"動物園", "多くのぽむたが生息するという噂", "？？？", "？？？"},
        {"シルフィード", "風のなびく空間", "？？？", "？？？"},
        {"パレス", "東京都の品川区に存在するパレス", "？？？", "？？？"},
        {"虹の世界", "謎の世界観でぽむたを大量生産", "？？？", "？？？"},
        {"暗黒城", "ぽむたの心の闇が生み出した城", "？？？", "？？？"},
        {"未開の地", "無限のぽむたが存在するという", "？？？", "？？？"},
        {"時空のねじれ", "あらゆる時間や空間からぽむたがやってくる", "？？？", "？？？"},
        {"オワコンの向こう側", "並大抵の者では到達できない場所", "？？？", "？？？"},
        {"ダークネス・サン", "光を装った闇", "？？？", "？？？"},
    }};
    return table;
}

constexpr std::size_t kPowerupRows = static_cast<std::size_t>(STAGE_COUNT) * POWERUP_ITEM_COUNT;

// Plain pointers to literals let the word table be constexpr; the std::string rows are built from
// it later.
struct PowerupWords {
    const char* name;
    const char* flavour;
};

// Three rows per stage, in stage order and then phase order. Row 7, for example, is stage 7 / 3 =
// 2 and phase 7 % 3 = 1: "巨大うちわ" of "シルフィード". Too many rows do not compile, but too few do: the
// rest would hold null pointers, from which a std::string must not be built.
const std::vector<_textData>& powerupTexts() {
    static constexpr std::array<PowerupWords, kPowerupRows> kWords{{
        // ぽむ工場
        {"ギア", "特注品のギア"},
        {"高性能ギア", "さらに高性能なギア"},
        {"最高級ギア", "最高級のギア"},
        // 動物園
        {"飼育員", "飼育員による作業効率化"},
        {"良い飼育員", "優秀な飼育員"},
        {"エリート飼育員", "より優秀な飼育員"},
        // シルフィード
        {"うちわ", "風を起こすためのうちわ"},
        {"巨大うちわ", "うちわが巨大化したもの"},
        {"超巨大うちわ", "うちわがさらに巨大化したもの"},
        // パレス
        {"段ボール部屋", "ダンボールでできた部屋"},
        {"広い段ボール部屋", "段ボール部屋が少し広く"},
        {"とても広い段ボール部屋", "段ボール部屋がより広く"},
        // 虹の世界
        {"世界観が普通", "何の変哲もない世界観"},
        {"世界観が良い", "何かを訴えかける世界観"},
        {"世界観が凄い", "価値観を変えるほどの世界観"},
        // 暗黒城
        {"死神", "深い闇を生み出す死神"},
        {"屈強な死神", "鍛錬された死神"},
        {"堅牢な死神", "より鍛錬された死神"},
        // 未開の地
        {"UMA", "謎の生命体"},
        {"スーパーUMA", "希少価値の高いUMA"},
        {"ウルトラUMA", "最も希少価値の高いUMA"},
        // 時空のねじれ
        {"ワープ装置", "ねじれた時空を行き来する為の装置"},
        {"ビーム式ワープ装置", "ビーム式のワープ装置"},
        {"データ式ワープ装置", "データ式のワープ装置"},
        // オワコンの向こう側
        {"デスファイアー", "死の炎"},
        {"デスサンダー", "死の雷"},
        {"デスキャノン", "死の砲撃"},
        // ダークネス・サン
        {"闇の心", "光を捨てる覚悟"},
        {"鳴らされる警鐘", "光への警告"},
        {"カオスイリュージョン", "全てを闇へと誘う黒魔術"},
    }};
    // The lambda runs once, on the first call; later calls return the finished table.
    static const std::vector<_textData> table = [] {
        std::vector<_textData> rows;
        rows.reserve(kWords.size());
        for (std::size_t row = 0; row < kWords.size(); ++row) {
            const std::string& stageName = stageTexts()[row / POWERUP_ITEM_COUNT].name;
            // The %d placeholders stay in the stored rows, since the bonus and the level come from
            // the game's data and are put in on each call. Only the stage name is fixed here.
            rows.emplace_back(
                kWords[row].name,
                std::string(kWords[row].flavour) + "。" + stageName + "の生産効率が%d倍にアップ",
                "Lv.%d で解放", std::string(kUnknown));
        }
        return rows;
    }();
    return table;
}

// All cases share one name, so only the coin count in the description, 2 for case 0 up to 10 for
// case 4, tells them apart.
const std::array<_textData, CASE_COUNT>& caseTexts() {
    static const std::array<_textData, CASE_COUNT> table{{
        {"小銭入れ", "小銭を入れておく財布。2枚入る", "？？？", "？？？"},
        {"小銭入れ", "小銭を入れておく財布。4枚入る", "？？？", "？？？"},
        {"小銭入れ", "小銭を入れておく財布。6枚入る", "？？？", "？？？"},
        {"小銭入れ", "小銭を入れておく財布。8枚入る", "？？？", "？？？"},
        {"小銭入れ", "小銭を入れておく財布。10枚入る", "？？？", "？？？"},
    }};
    return table;
}

// Each photo quote belongs to the photo of the same index: photos 0..9 to the stages, 10 to all.
constexpr std::array<std::string_view, kPhotoQuoteCount> kPhotoQuotes{{
    "「今日も工場はフル稼働だよ！」",
    "「動物園のみんなとお昼寝中…」",
    "「風が気持ちいいね！」",
    "「段ボールの部屋、けっこう快適だよ」",
    "「虹の向こうまで行ってみたい！」",
    "「闇の力に目覚めた…かも？」",
    "「UMAを見つけたって本当！？」",
    "「あれ、ここはいつの時代…？」",
    "「ここまで来られる人はなかなかいないよ」",
    "「光と闇のはざまで、ぽむぽむ」",
    "「みんな、ここまで育ててくれてありがとう！」",
}};

void logOutside(const char* where, int index) {
    formatdetail::logTextProblem(where, "index " + std::to_string(index) + " is outside the table");
}

bool inRange(int i, int count) {
    return i >= 0 && i < count;
}

// Works for tables of any size because the limit is the table's own. The check is made on the
// signed index, before the cast, as a negative value would become a huge one. The pointer leads
// into a static table and stays valid until exit.
template <typename Table>
const _textData* rowOf(const Table& table, int i, const char* where) {
    if (!inRange(i, static_cast<int>(table.size()))) {
        logOutside(where, i);
        return nullptr;
    }
    return &table[static_cast<std::size_t>(i)];
}

// Takes the null that the row finders return for a bad index, so the public lookups need no check
// of their own. The field is copied, so callers cannot change the table.
std::string fieldOf(const _textData* row, std::string _textData::*field) {
    return row != nullptr ? row->*field : std::string();
}

// Chara type 0 and below is the ordinary hero; 1..10 are the rare heroes 0..9.
const _textData* charaRow(int i, const char* where) {
    // Type 3 gives rare row 2, "ふわふわ感のあるぽむた". A type above 10 fails in rowOf, and the log then
    // shows the shifted index: 10 for type 11.
    return i <= 0 ? &heroText() : rowOf(rareCharaTexts(), i - 1, where);
}

// Both parts are checked: a phase beyond 2 must not reach into the next stage's rows.
const _textData* powerupRow(int stage, int phase, const char* where) {
    // Without the phase check, stage 0 with phase 3 would give row 3, the first item of stage 1.
    if (!inRange(stage, STAGE_COUNT) || !inRange(phase, POWERUP_ITEM_COUNT)) {
        formatdetail::logTextProblem(where, "stage " + std::to_string(stage) + ", phase " +
                                                std::to_string(phase) + " is outside the table");
        return nullptr;
    }
    // Stage 2, phase 1 gives row 2 * 3 + 1 = 7, the inverse of the division in powerupTexts.
    return &powerupTexts()[static_cast<std::size_t>(stage) * POWERUP_ITEM_COUNT +
                           static_cast<std::size_t>(phase)];
}

// Null when the stage has no info or the info has no data for the phase. Nothing is logged here;
// the callers answer an empty text.
const StagePowerupData* powerupData(int stage, int phase) {
    const StageInfo* info = getGameManager()->getStageInfo(stage);
    return info != nullptr ? info->getStagePowerupData(phase) : nullptr;
}

// Works on its own copy, so the table's template stays intact for the next call. "Lv.%d で解放" with
// 10 becomes "Lv.10 で解放"; later placeholders, or a text without one, are left as they are.
std::string replaceFirstNumber(std::string text, long long value) {
    const std::size_t at = text.find("%d");
    if (at != std::string::npos) {
        text.replace(at, 2, std::to_string(value));
    }
    return text;
}

// What a stage is called where its unlocking is concerned: its name once open, else "？？？".
const std::string& shownStageName(int stage) {
    // There is no range check here, so callers must have checked the stage first, as they do
    // through powerupRow or inRange.
    const _textData& row = stageTexts()[static_cast<std::size_t>(stage)];
    return getGameManager()->isStageUnlocked(stage) ? row.name : row.hiddenName;
}

// "<prefix><i + 1><suffix>", or an empty name when i is not below count.
std::string numberedName(std::string_view prefix, int i, int count, std::string_view suffix,
                         const char* where) {
    // The valid range is 0..count - 1 and the number in the name runs from 1 to count: with
    // "chara_" and ".png", index 0 gives "chara_1.png".
    if (!inRange(i, count)) {
        logOutside(where, i);
        return {};
    }
    std::string name(prefix);
    name += std::to_string(i + 1);
    name += suffix;
    return name;
}

}  // namespace

// --- Table lookups ---

std::string getTextCharaName(int i) {
    // __func__ is taken here and not in the helper, so the log names the public function that got
    // the bad index.
    return fieldOf(charaRow(i, __func__), &_textData::name);
}
std::string getTextCharaDescription(int i) {
    return fieldOf(charaRow(i, __func__), &_textData::description);
}
std::string getTextCharaHiddenName(int i) {
    return fieldOf(charaRow(i, __func__), &_textData::hiddenName);
}
std::string getTextCharaHiddenDescription(int i) {
    return fieldOf(charaRow(i, __func__), &_textData::hiddenDescription);
}

std::string getTextRareCharaName(int i) {
    // No shift here, unlike the chara lookups: rare index 0 is the same row as chara type 1, and a
    // negative index is refused.
    return fieldOf(rowOf(rareCharaTexts(), i, __func__), &_textData::name);
}
std::string getTextRareCharaDescription(int i) {
    return fieldOf(rowOf(rareCharaTexts(), i, __func__), &_textData::description);
}
std::string getTextRareCharaHiddenName(int i) {
    return fieldOf(rowOf(rareCharaTexts(), i, __func__), &_textData::hiddenName);
}
std::string getTextRareCharaHiddenDescription(int i) {
    return fieldOf(rowOf(rareCharaTexts(), i, __func__), &_textData::hiddenDescription);
}

std::string getTextEnemyName(int type) {
    return fieldOf(rowOf(enemyTexts(), type, __func__), &_textData::name);
}
std::string getTextEnemyDescription(int type) {
    return fieldOf(rowOf(enemyTexts(), type, __func__), &_textData::description);
}

std::string getTextGeneratorName(int i) {
    return fieldOf(rowOf(generatorTexts(), i, __func__), &_textData::name);
}
std::string getTextGeneratorDescription(int i) {
    return fieldOf(rowOf(generatorTexts(), i, __func__), &_textData::description);
}
std::string getTextGeneratorUnlockCondition(int i) {
    return fieldOf(rowOf(generatorTexts(), i, __func__), &_textData::hiddenName);
}

std::string getTextStageName(int i) {
    return fieldOf(rowOf(stageTexts(), i, __func__), &_textData::name);
}
std::string getTextStageDescription(int i) {
    return fieldOf(rowOf(stageTexts(), i, __func__), &_textData::description);
}
std::string getTextStageNameLocked(int i) {
    return fieldOf(rowOf(stageTexts(), i, __func__), &_textData::hiddenName);
}
std::string getTextStageDescriptionLocked(int i) {
    return fieldOf(rowOf(stageTexts(), i, __func__), &_textData::hiddenDescription);
}

std::string getTextPowerupItemName(int stage, int phase) {
    return fieldOf(powerupRow(stage, phase, __func__), &_textData::name);
}

std::string getTextAttackItemName() {
    return "小銭";
}
std::string getTextAttackItemDescription() {
    return "ぽむたは「小銭」が大好き。 小銭を投げてぽむたエビルを撃退しよう";
}

std::string getTextAttackCaseItemName(int i) {
    return fieldOf(rowOf(caseTexts(), i, __func__), &_textData::name);
}
std::string getTextAttackCaseItemDescription(int i) {
    return fieldOf(rowOf(caseTexts(), i, __func__), &_textData::description);
}

// --- Composed messages ---

std::string getTextPowerupItemDescription(int stage, int phase) {
    const _textData* row = powerupRow(stage, phase, __func__);
    // The game state is asked only after the row was found, so a bad stage or phase never reaches
    // GameManager and is logged once, by powerupRow.
    const StagePowerupData* data = row != nullptr ? powerupData(stage, phase) : nullptr;
    if (data == nullptr) {
        return {};
    }
    // The cast drops the fraction: a bonus of 2.5 would be shown as 2.
    return replaceFirstNumber(row->description, static_cast<long long>(data->bonusValue));
}

std::string getTextPowerupItemUnlockCondition(int stage, int phase) {
    const _textData* row = powerupRow(stage, phase, __func__);
    const StagePowerupData* data = row != nullptr ? powerupData(stage, phase) : nullptr;
    if (data == nullptr) {
        return {};
    }
    // The stage name depends on the present game state, so the answer changes once the stage
    // opens. For a locked stage and level 10 it reads "？？？の Lv.10 で解放".
    return shownStageName(stage) + "の " + replaceFirstNumber(row->hiddenName, data->unlockItemCount);
}

std::string getTextPhotoLockedDescription(int i) {
    if (inRange(i, STAGE_COUNT)) {
        // The range check just made is what shownStageName relies on.
        return shownStageName(i) + "のレベルを50にすると…？";
    }
    if (i == STAGE_COUNT) {
        return "全ての生産施設のレベルを50にすると…？";
    }
    if (i == STAGE_COUNT + 1) {
        return "全ての要素をアンロックすると…？";
    }
    // An index past the last photo is answered without a log line; only a negative one goes on to
    // logOutside.
    if (i > STAGE_COUNT + 1) {
        return std::string(kUnknown);
    }
    logOutside(__func__, i);
    return {};
}

std::string getTextSNSHashTag() {
    return "#ぽむた";
}

std::string getTextSNSLink() {
    return std::string(kStoreShortLink);
}

std::string getTextSNSHead() {
    return Native_GetStringPronounce("head", "");
}

std::string getTextSNSTail() {
    // The link and the hash tag enter a post only through this second argument; neither share
    // function adds them itself.
    return Native_GetStringPronounce("tail", getTextSNSLink() + "\n" + getTextSNSHashTag());
}

std::string getTextShare(unsigned long long n) {
    // Nothing is put between the head and the sentence, so a head text has to bring its own blank
    // or line break.
    std::string text = getTextSNSHead();
    text += "\"ぽむた\"が";
    text += getCommaStringFromNumber(n);
    text += TEXT_UNIT;
    text += "に増殖!! 大人気ゲーム実況者アプリ「ぽむた(・ω・)ぽむぽむ」 ";
    text += getTextSNSTail();
    return text;
}

std::string getTextPhotoShare(int i) {
    std::string text;
    // Photo 11 has no quote, so a miss is normal here and not logged; any index without a quote
    // gives the plain post.
    if (inRange(i, kPhotoQuoteCount)) {
        text += kPhotoQuotes[static_cast<std::size_t>(i)];
        text += "\n";
    }
    // Only the tail is added to a photo post; the remote head is used by getTextShare alone.
    text += "ゲーム実況者「ぽむた」でお馴染み”あの”顔文字がゲームに!?「ぽむた(・ω・)ぽむぽむ」 ";
    text += getTextSNSTail();
    return text;
}

std::string getTextAdBoostDescription() {
    // Both values are read on each call, so the text follows the current ones. The explicit double
    // picks that instance of the template whatever type the getter returns.
    return "動画を見ると、「" + std::to_string(g_getShareBoostTime()) + "秒間」ぽむたの増殖スピードが「" +
           getCommaStringFromNumber<double>(g_getShareBoostCoef()) + "倍」にアップ！";
}

std::string getTextLocalNotificationBuyNextStage() {
    // The prefix is made a std::string first because a string_view cannot be joined to a literal
    // with +.
    return std::string(kNotificationPrefix) + "新たな\"ぽむた\"生産施設が解放できそうです…";
}

std::string getTextLocalNotificaitonBuyNextGenerator() {
    return std::string(kNotificationPrefix) + "新たな\"ぽむた\"発生装置が買えそうです… ";
}

std::string getTextLocalNotificationMaxTotalCharaNum() {
    return std::string(kNotificationPrefix) + "\"ぽむた\"が過去最大数を記録しています…";
}

std::string getTextLocalNotificationEnemyKilled() {
    return std::string(kNotificationPrefix) + "\"" + TEXT_ENEMY + "\"" +
           "は小銭に気を取られていなくなったようです…";
}

std::string getTextLocalNotificationEnemyAppeared() {
    return std::string(kNotificationPrefix) + "\"" + TEXT_ENEMY + "\"" + "にやられています！！";
}

std::string getTextLocalNotificationCharaNumKiriban(unsigned long long n) {
    return std::string(kNotificationPrefix) + "ぽむたの数が" + getCommaStringFromNumber(n) + "人に到達！？";
}

// --- Resource names ---

std::string getResourceTransCharaName() {
    return "transparent.png";
}
std::string getResourceHomeBgName(int) {
    return "main_bg.png";
}
std::string getShareImageName(int) {
    return "share.png";
}
std::string getStatusPhotoItemLockedName(int) {
    return "item_unknown_button.png";
}

std::string getResourceCharaName(int type) {
    // Stricter than the chara texts: a negative type gives an empty name here, while charaRow
    // takes it as the ordinary hero.
    return numberedName("chara_", type, kCharaTypeCount, ".png", __func__);
}
std::string getResourceGeneratorName(int count) {
    // Despite its name, the argument is a zero-based index: 0 gives "generator_sized_1.png" and a
    // value equal to GENERATOR_COUNT is refused.
    return numberedName("generator_sized_", count, GENERATOR_COUNT, ".png", __func__);
}
std::string getResourceStageItemName(int stage) {
    return numberedName("stage_image_", stage, STAGE_COUNT, ".png", __func__);
}
std::string getResourceGeneratorItemNormalName(int i) {
    return numberedName("generator_button_", i, GENERATOR_COUNT, ".png", __func__);
}
std::string getResourceCaseItemNormalName(int i) {
    return numberedName("case_button_", i, CASE_COUNT, ".png", __func__);
}
std::string getResourcePowerupItemNormalName(int stage, int phase) {
    // The phase does not enter the name but is still checked, so a bad one gives an empty result
    // as in the powerup texts. Stage 4 gives "powerup_item_button_5.png" for each valid phase.
    if (!inRange(phase, POWERUP_ITEM_COUNT)) {
        logOutside(__func__, phase);
        return {};
    }
    return numberedName("powerup_item_button_", stage, STAGE_COUNT, ".png", __func__);
}
std::string getResourceEnemyItemName(int type) {
    return numberedName("enemy_button_", type, ENEMY_KIND_COUNT, ".png", __func__);
}
std::string getResourceEnemyStandName(int type) {
    // The number stands before the suffix: type 0 gives "enemy_1_stand.png".
    return numberedName("enemy_", type, ENEMY_KIND_COUNT, "_stand.png", __func__);
}
std::string getStatusCharaItemName(int type) {
    return numberedName("chara_item_", type, kCharaTypeCount, ".png", __func__);
}
std::string getStatusCharaItemLockedName(int type) {
    return numberedName("chara_item_locked_", type, kCharaTypeCount, ".png", __func__);
}
std::string getStatusPhotoItemName(int i) {
    // The item, image and portrait names share kPhotoCount, so a further photo needs a file in
    // each of the three families; nothing here checks that a file exists.
    return numberedName("photo_item_", i, kPhotoCount, ".png", __func__);
}
std::string getPhotoImageName(int i) {
    return numberedName("photo_image_", i, kPhotoCount, ".png", __func__);
}
std::string getPhotoPortraitName(int i) {
    return numberedName("photo_portrait_", i, kPhotoCount, ".png", __func__);
}
