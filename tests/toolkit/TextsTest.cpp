/*
 * Pins the wording of the game texts and the image names, including the answers for indexes out of
 * range. Most tests build a table of actual and expected strings and pass it to expectAll, while
 * the numbered images and power-up descriptions use loops with their own row types. Two tests also
 * open stages in the shared game state, because some texts hide a stage's name until it is open.
 * The share texts are checked as they read without a host, where the head is empty and the tail is
 * the built-in one.
 */
#include "toolkit/Texts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "game/BalanceData.h"
#include "game/GameManager.h"

namespace {

// One row of a table. The actual text is computed while the table is being built, so every call of
// a table has finished before the first comparison.
struct TextCase {
    std::string actual;
    std::string expected;
};

// Compares with EXPECT, so one wrong text does not hide the others. A failure is reported at the
// line in this helper, so the zero-based row index is what leads back to the table: "case 3" is
// its fourth row.
void expectAll(const std::vector<TextCase>& cases) {
    for (std::size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(cases[i].actual, cases[i].expected) << "case " << i;
    }
}

// The store link and hash tag that end every share while the host has no "tail" of its own.
const std::string kDefaultTail = "ulmora.jp/pomuta/app\n#ぽむた";

// Tests share the one game state when the binary runs them in one process; opening is idempotent
// and no test expects a stage below 2 to be locked.
void openStage(int stage) {
    GameManager* game = getGameManager();
    if (game->isStageUnlocked(stage)) {
        return;
    }
    // Adds the full price on top of whatever the game already holds, so the purchase does not
    // depend on what earlier tests left behind.
    game->addHeroNum(game->getNextStageItemPrice(stage));
    // A fatal assertion in a helper only leaves the helper. The calling test goes on, and its own
    // comparisons then fail too.
    ASSERT_TRUE(game->buyNextStageItem(stage));
}

TEST(Texts, ConstantsReadExactly) {
    expectAll({
        {TEXT_UNIT, "匹"},
        {TEXT_COUNT_UNIT, "回"},
        {TEXT_ENEMY, "ぽむたエビル"},
        {TEXT_MAX_KILLER_NUM_SHOW, "(最大:%d回)"},
        {TEXT_AD_BOOST_UNDER_BUTTON, "動画を見て\nブースト！"},
        {TEXT_AD_BOOST_NAME, "動画を見てブースト！"},
        {TEXT_AD_BOOST_NOW, "ブースト中！\n終了まで %d分%02d秒"},
        {TEXT_AD_BOOST_UNAVAILABLE, "回復までお待ち下さい。\n\n回復時刻: %02d:%02d:%02d"},
        {TEXT_STAGE_OPEN_NAME, "シェアしてゲット！"},
        {TEXT_STAGE_OPEN_DESCRIPTION, "SNSにシェアするとぽむたが増えます！"},
        {TEXT_RECOMMEND_APPLY_UNDER_BUTTON, "ぽむた\nおすすめアプリ"},
        {TEXT_DIALOG_FROM_BACKGROUND_TITLE, "あなたがいない間に…"},
        {TEXT_DIALOG_FROM_BACKGROUND_KILL_ENEMY_NUM, "ぽむたエビルを%d回撃退しました。\n"},
        {TEXT_DIALOG_FROM_BACKGROUND_KILLED_HERO_NUM, "「%s匹」のぽむたがぽむたエビルにやられました。"},
        {TEXT_ALERT_BONUS_TUTORIAL_TITLE, "チュートリアル クリア！"},
        {TEXT_ALERT_BONUS_TUTORIAL, "ぽむたを100匹プレゼント！"},
        {TEXT_STATUS_TITLE[0], "総ぽむた数"},
        {TEXT_STATUS_TITLE[1], "最高瞬間ぽむた数"},
        {TEXT_STATUS_TITLE[2], "最初のぽむた発生日時"},
        {TEXT_STATUS_TITLE[3], "ぽむた発生器のタップの生産数"},
        {TEXT_STATUS_TITLE[4], "ぽむた発生器のタップの回数"},
        {TEXT_STATUS_TITLE[5], "ぽむたエビルが来た回数"},
        {TEXT_STATUS_TITLE[6], "ぽむたエビルを追い出した回数"},
        {TEXT_STATUS_TITLE[7], "小銭投げ回数"},
        {TEXT_STATUS_TITLE[8], "ぽむたエビルにやられたぽむた数"},
    });
    // Together with the rows for indexes 0 to 8 above, this proves that the table has no further
    // title.
    EXPECT_EQ(TEXT_STATUS_TITLE.size(), 9U);
}

TEST(Texts, TableLookupsReadEveryRow) {
    // The plain and the rare lookups share their texts with a shift of one: rare index 0 is
    // character 1, and rare index 9 is character 10. Character 0 is the ordinary one, and the name
    // lookup gives it for negative indexes as well, down to INT_MIN. The hidden and locked
    // variants answer the same placeholder at both ends of their ranges.
    expectAll({
        {getTextCharaName(0), "ぽむた"},
        {getTextCharaName(-1), "ぽむた"},
        {getTextCharaName(INT_MIN), "ぽむた"},
        {getTextCharaDescription(0), "とある世界から湧き出した不思議な顔文字"},
        {getTextCharaHiddenName(0), "？？？"},
        {getTextCharaHiddenDescription(0), "？？？"},
        {getTextCharaHiddenName(10), "？？？"},
        {getTextCharaHiddenDescription(10), "？？？"},
        {getTextRareCharaHiddenName(9), "？？？"},
        {getTextRareCharaHiddenDescription(0), "？？？"},
        {getTextStageNameLocked(0), "？？？"},
        {getTextStageDescriptionLocked(9), "？？？"},
        {getTextAttackItemName(), "小銭"},
        {getTextAttackItemDescription(), "ぽむたは「小銭」が大好き。 小銭を投げてぽむたエビルを撃退しよう"},
        {getTextRareCharaName(0), "サイボーグぽむた"},
        {getTextRareCharaDescription(0), "改造を施されたぽむた"},
        {getTextCharaName(1), "サイボーグぽむた"},
        {getTextCharaDescription(1), "改造を施されたぽむた"},
        {getTextRareCharaName(1), "耳が生えてるぽむた"},
        {getTextRareCharaDescription(1), "生き物と同化したぽむた"},
        {getTextCharaName(2), "耳が生えてるぽむた"},
        {getTextCharaDescription(2), "生き物と同化したぽむた"},
        {getTextRareCharaName(2), "ふわふわ感のあるぽむた"},
        {getTextRareCharaDescription(2), "ちょっぴり軽量化されたぽむた"},
        {getTextCharaName(3), "ふわふわ感のあるぽむた"},
        {getTextCharaDescription(3), "ちょっぴり軽量化されたぽむた"},
        {getTextRareCharaName(3), "レアなメタルっぽいぽむた"},
        {getTextRareCharaDescription(3), "レアなぽむた"},
        {getTextCharaName(4), "レアなメタルっぽいぽむた"},
        {getTextCharaDescription(4), "レアなぽむた"},
        {getTextRareCharaName(4), "レインボーぽむた"},
        {getTextRareCharaDescription(4), "虹をえがくぽむた"},
        {getTextCharaName(5), "レインボーぽむた"},
        {getTextCharaDescription(5), "虹をえがくぽむた"},
        {getTextRareCharaName(5), "黒いぽむた"},
        {getTextRareCharaDescription(5), "何故か黒いぽむた"},
        {getTextCharaName(6), "黒いぽむた"},
        {getTextCharaDescription(6), "何故か黒いぽむた"},
        {getTextRareCharaName(6), "概念と化したぽむた"},
        {getTextRareCharaDescription(6), "自分自身を概念と昇華させたぽむた"},
        {getTextCharaName(7), "概念と化したぽむた"},
        {getTextCharaDescription(7), "自分自身を概念と昇華させたぽむた"},
        {getTextRareCharaName(7), "ぐにゃぁっとしたぽむた"},
        {getTextRareCharaDescription(7), "空間のはざまに取り残されたぽむた"},
        {getTextCharaName(8), "ぐにゃぁっとしたぽむた"},
        {getTextCharaDescription(8), "空間のはざまに取り残されたぽむた"},
        {getTextRareCharaName(8), "中国産ぽむた"},
        {getTextRareCharaDescription(8), "これじゃない感が凄いぽむた"},
        {getTextCharaName(9), "中国産ぽむた"},
        {getTextCharaDescription(9), "これじゃない感が凄いぽむた"},
        {getTextRareCharaName(9), "黒い太陽型のぽむた"},
        {getTextRareCharaDescription(9), "ダークネス・サンを具現化したぽむた"},
        {getTextCharaName(10), "黒い太陽型のぽむた"},
        {getTextCharaDescription(10), "ダークネス・サンを具現化したぽむた"},
        {getTextEnemyName(0), "ピザぽむた"},
        {getTextEnemyDescription(0), "食べ過ぎて太ったぽむた"},
        {getTextEnemyName(1), "マッスルぽむた"},
        {getTextEnemyDescription(1), "ガッチリした体型のぽむた"},
        {getTextEnemyName(2), "発狂ぽむた"},
        {getTextEnemyDescription(2), "ネジが一本抜けたぽむた"},
        {getTextEnemyName(3), "口臭ぽむた"},
        {getTextEnemyDescription(3), "息が臭いぽむた"},
        {getTextEnemyName(4), "炎上ぽむた"},
        {getTextEnemyDescription(4), "色々炎上しているぽむた"},
        {getTextEnemyName(5), "ダークネスぽむた"},
        {getTextEnemyDescription(5), "闇に堕ちたぽむた"},
        {getTextGeneratorName(0), "巨大ぽむた"},
        {getTextGeneratorDescription(0), "大きな姿だがぽむたを生成する事しか出来ない"},
        {getTextGeneratorUnlockCondition(0), "----"},
        {getTextGeneratorName(1), "ガチャ"},
        {getTextGeneratorDescription(1), "夢の広がるぽむたガチャ"},
        {getTextGeneratorUnlockCondition(1), "ぽむたをタップで100回発生させるとアンロック"},
        {getTextGeneratorName(2), "錬金術"},
        {getTextGeneratorDescription(2), "古来より伝わる錬金術でぽむたを生み出す"},
        {getTextGeneratorUnlockCondition(2), "ぽむたをタップで500回発生させるとアンロック"},
        {getTextGeneratorName(3), "クローン施設"},
        {getTextGeneratorDescription(3), "細胞をコピーすることにより圧倒的な生産力を可能にした"},
        {getTextGeneratorUnlockCondition(3), "ぽむたをタップで1200回発生させるとアンロック"},
        {getTextGeneratorName(4), "召喚魔方陣"},
        {getTextGeneratorDescription(4), "計り知れない「闇」の力が次々とぽむたを召喚する"},
        {getTextGeneratorUnlockCondition(4), "ぽむたをタップで2000回発生させるとアンロック"},
        {getTextStageName(0), "ぽむ工場"},
        {getTextStageDescription(0), "ぽむたを生み出すライン式の工場"},
        {getTextStageName(1), "動物園"},
        {getTextStageDescription(1), "多くのぽむたが生息するという噂"},
        {getTextStageName(2), "シルフィード"},
        {getTextStageDescription(2), "風のなびく空間"},
        {getTextStageName(3), "パレス"},
        {getTextStageDescription(3), "東京都の品川区に存在するパレス"},
        {getTextStageName(4), "虹の世界"},
        {getTextStageDescription(4), "謎の世界観でぽむたを大量生産"},
        {getTextStageName(5), "暗黒城"},
        {getTextStageDescription(5), "ぽむたの心の闇が生み出した城"},
        {getTextStageName(6), "未開の地"},
        {getTextStageDescription(6), "無限のぽむたが存在するという"},
        {getTextStageName(7), "時空のねじれ"},
        {getTextStageDescription(7), "あらゆる時間や空間からぽむたがやってくる"},
        {getTextStageName(8), "オワコンの向こう側"},
        {getTextStageDescription(8), "並大抵の者では到達できない場所"},
        {getTextStageName(9), "ダークネス・サン"},
        {getTextStageDescription(9), "光を装った闇"},
        {getTextPowerupItemName(0, 0), "ギア"},
        {getTextPowerupItemName(0, 1), "高性能ギア"},
        {getTextPowerupItemName(0, 2), "最高級ギア"},
        {getTextPowerupItemName(1, 0), "飼育員"},
        {getTextPowerupItemName(1, 1), "良い飼育員"},
        {getTextPowerupItemName(1, 2), "エリート飼育員"},
        {getTextPowerupItemName(2, 0), "うちわ"},
        {getTextPowerupItemName(2, 1), "巨大うちわ"},
        {getTextPowerupItemName(2, 2), "超巨大うちわ"},
        {getTextPowerupItemName(3, 0), "段ボール部屋"},
        {getTextPowerupItemName(3, 1), "広い段ボール部屋"},
        {getTextPowerupItemName(3, 2), "とても広い段ボール部屋"},
        {getTextPowerupItemName(4, 0), "世界観が普通"},
        {getTextPowerupItemName(4, 1), "世界観が良い"},
        {getTextPowerupItemName(4, 2), "世界観が凄い"},
        {getTextPowerupItemName(5, 0), "死神"},
        {getTextPowerupItemName(5, 1), "屈強な死神"},
        {getTextPowerupItemName(5, 2), "堅牢な死神"},
        {getTextPowerupItemName(6, 0), "UMA"},
        {getTextPowerupItemName(6, 1), "スーパーUMA"},
        {getTextPowerupItemName(6, 2), "ウルトラUMA"},
        {getTextPowerupItemName(7, 0), "ワープ装置"},
        {getTextPowerupItemName(7, 1), "ビーム式ワープ装置"},
        {getTextPowerupItemName(7, 2), "データ式ワープ装置"},
        {getTextPowerupItemName(8, 0), "デスファイアー"},
        {getTextPowerupItemName(8, 1), "デスサンダー"},
        {getTextPowerupItemName(8, 2), "デスキャノン"},
        {getTextPowerupItemName(9, 0), "闇の心"},
        {getTextPowerupItemName(9, 1), "鳴らされる警鐘"},
        {getTextPowerupItemName(9, 2), "カオスイリュージョン"},
        {getTextAttackCaseItemName(0), "小銭入れ"},
        {getTextAttackCaseItemDescription(0), "小銭を入れておく財布。2枚入る"},
        {getTextAttackCaseItemName(1), "小銭入れ"},
        {getTextAttackCaseItemDescription(1), "小銭を入れておく財布。4枚入る"},
        {getTextAttackCaseItemName(2), "小銭入れ"},
        {getTextAttackCaseItemDescription(2), "小銭を入れておく財布。6枚入る"},
        {getTextAttackCaseItemName(3), "小銭入れ"},
        {getTextAttackCaseItemDescription(3), "小銭を入れておく財布。8枚入る"},
        {getTextAttackCaseItemName(4), "小銭入れ"},
        {getTextAttackCaseItemDescription(4), "小銭を入れておく財布。10枚入る"},
    });
}

TEST(Texts, IndexesOutsideATableAnswerEmptyTexts) {
    // The first index past the end must answer an empty text, for example 11 for characters, 10
    // for stages and 6 for enemies. Stage and phase have to be checked separately: a flat row
    // number such as stage * 3 + phase would turn (0, 3) into row 3, which exists but belongs to
    // another stage. With INT_MAX for both, computing such a number before the check would
    // overflow.
    expectAll({
        {getTextCharaName(11), ""},
        {getTextCharaDescription(INT_MAX), ""},
        {getTextRareCharaName(-1), ""},
        {getTextRareCharaName(10), ""},
        {getTextRareCharaHiddenDescription(10), ""},
        {getTextEnemyName(-1), ""},
        {getTextEnemyDescription(6), ""},
        {getTextGeneratorName(5), ""},
        {getTextGeneratorUnlockCondition(-1), ""},
        {getTextStageName(10), ""},
        {getTextStageNameLocked(-1), ""},
        {getTextStageDescriptionLocked(10), ""},
        {getTextPowerupItemName(10, 0), ""},
        {getTextPowerupItemName(0, 3), ""},   // not stage 1, phase 0
        {getTextPowerupItemName(1, -1), ""},  // not stage 0, phase 2
        {getTextPowerupItemDescription(-1, 0), ""},
        {getTextPowerupItemDescription(INT_MAX, INT_MAX), ""},
        {getTextPowerupItemDescription(0, 3), ""},
        {getTextPowerupItemUnlockCondition(10, 2), ""},
        {getTextPowerupItemUnlockCondition(0, -1), ""},
        {getTextAttackCaseItemName(5), ""},
        {getTextAttackCaseItemDescription(-1), ""},
        {getTextPhotoLockedDescription(-1), ""},
    });
}

TEST(Texts, PowerupDescriptionsCarryTheItemsMultiplier) {
    // Stage and phase are kept next to the expected text so that a failure can print them, as in
    // "4/2" for stage 4, phase 2.
    struct Row {
        int stage;
        int phase;
        const char* expected;
    };
    // The multiplier depends on the phase alone: 2, 20 and 200 for phases 0, 1 and 2. The sentence
    // names the stage even while it is locked, unlike the unlock condition, which hides the name;
    // no test here opens stages 2 to 9.
    const std::vector<Row> rows = {
        {0, 0, "特注品のギア。ぽむ工場の生産効率が2倍にアップ"},
        {0, 1, "さらに高性能なギア。ぽむ工場の生産効率が20倍にアップ"},
        {0, 2, "最高級のギア。ぽむ工場の生産効率が200倍にアップ"},
        {1, 0, "飼育員による作業効率化。動物園の生産効率が2倍にアップ"},
        {1, 1, "優秀な飼育員。動物園の生産効率が20倍にアップ"},
        {1, 2, "より優秀な飼育員。動物園の生産効率が200倍にアップ"},
        {2, 0, "風を起こすためのうちわ。シルフィードの生産効率が2倍にアップ"},
        {2, 1, "うちわが巨大化したもの。シルフィードの生産効率が20倍にアップ"},
        {2, 2, "うちわがさらに巨大化したもの。シルフィードの生産効率が200倍にアップ"},
        {3, 0, "ダンボールでできた部屋。パレスの生産効率が2倍にアップ"},
        {3, 1, "段ボール部屋が少し広く。パレスの生産効率が20倍にアップ"},
        {3, 2, "段ボール部屋がより広く。パレスの生産効率が200倍にアップ"},
        {4, 0, "何の変哲もない世界観。虹の世界の生産効率が2倍にアップ"},
        {4, 1, "何かを訴えかける世界観。虹の世界の生産効率が20倍にアップ"},
        {4, 2, "価値観を変えるほどの世界観。虹の世界の生産効率が200倍にアップ"},
        {5, 0, "深い闇を生み出す死神。暗黒城の生産効率が2倍にアップ"},
        {5, 1, "鍛錬された死神。暗黒城の生産効率が20倍にアップ"},
        {5, 2, "より鍛錬された死神。暗黒城の生産効率が200倍にアップ"},
        {6, 0, "謎の生命体。未開の地の生産効率が2倍にアップ"},
        {6, 1, "希少価値の高いUMA。未開の地の生産効率が20倍にアップ"},
        {6, 2, "最も希少価値の高いUMA。未開の地の生産効率が200倍にアップ"},
        {7, 0, "ねじれた時空を行き来する為の装置。時空のねじれの生産効率が2倍にアップ"},
        {7, 1, "ビーム式のワープ装置。時空のねじれの生産効率が20倍にアップ"},
        {7, 2, "データ式のワープ装置。時空のねじれの生産効率が200倍にアップ"},
        {8, 0, "死の炎。オワコンの向こう側の生産効率が2倍にアップ"},
        {8, 1, "死の雷。オワコンの向こう側の生産効率が20倍にアップ"},
        {8, 2, "死の砲撃。オワコンの向こう側の生産効率が200倍にアップ"},
        {9, 0, "光を捨てる覚悟。ダークネス・サンの生産効率が2倍にアップ"},
        {9, 1, "光への警告。ダークネス・サンの生産効率が20倍にアップ"},
        {9, 2, "全てを闇へと誘う黒魔術。ダークネス・サンの生産効率が200倍にアップ"},
    };
    // Ten stages with three phases make 30 rows. If either constant changes, this stops the test
    // until the table is extended, so no new item goes unchecked.
    ASSERT_EQ(rows.size(), static_cast<std::size_t>(STAGE_COUNT * POWERUP_ITEM_COUNT));
    for (const Row& row : rows) {
        EXPECT_EQ(getTextPowerupItemDescription(row.stage, row.phase), row.expected)
            << row.stage << "/" << row.phase;
    }
}

TEST(Texts, PowerupUnlockConditionNamesTheStageOnlyOnceItIsOpen) {
    // These three stages are not opened by any test in this binary's file, so their names stay
    // hidden whatever ran before. The level is shown even then, and it is not the same for every
    // stage: phase 2 needs level 75 at stage 8 and level 55 at stage 9.
    expectAll({
        {getTextPowerupItemUnlockCondition(7, 0), "？？？の Lv.1 で解放"},
        {getTextPowerupItemUnlockCondition(8, 2), "？？？の Lv.75 で解放"},
        {getTextPowerupItemUnlockCondition(9, 2), "？？？の Lv.55 で解放"},
    });
    // Opening stage 0 reveals its name in both of its rows below, while stage 2 keeps the
    // placeholder and still shows its level of 20.
    openStage(0);
    expectAll({
        {getTextPowerupItemUnlockCondition(0, 1), "ぽむ工場の Lv.20 で解放"},
        {getTextPowerupItemUnlockCondition(0, 2), "ぽむ工場の Lv.100 で解放"},
        {getTextPowerupItemUnlockCondition(2, 1), "？？？の Lv.20 で解放"},
    });
}

TEST(Texts, LockedPhotoDescriptionsSayWhatOpensThem) {
    // Indexes 0 to 9 stand for the stages, 10 and 11 have sentences of their own, and anything
    // higher gives the bare placeholder. A negative index gives an empty text instead, as the test
    // of indexes outside a table shows. Stages 0 and 1 are left out here because an earlier test
    // in the same process may already have opened stage 0, and their locked wording would then be
    // gone.
    expectAll({
        {getTextPhotoLockedDescription(2), "？？？のレベルを50にすると…？"},
        {getTextPhotoLockedDescription(9), "？？？のレベルを50にすると…？"},
        {getTextPhotoLockedDescription(10), "全ての生産施設のレベルを50にすると…？"},
        {getTextPhotoLockedDescription(11), "全ての要素をアンロックすると…？"},
        {getTextPhotoLockedDescription(12), "？？？"},
        {getTextPhotoLockedDescription(INT_MAX), "？？？"},
    });
    // After both stages are open, photos 0 and 1 name them. Photo 2 is asked again to show that
    // opening two stages reveals nothing about the third.
    openStage(0);
    openStage(1);
    expectAll({
        {getTextPhotoLockedDescription(0), "ぽむ工場のレベルを50にすると…？"},
        {getTextPhotoLockedDescription(1), "動物園のレベルを50にすると…？"},
        {getTextPhotoLockedDescription(2), "？？？のレベルを50にすると…？"},
    });
}

// Without a host the remote head is empty and the tail is the built-in link and hash tag.
TEST(Texts, ShareTextsUseTheBuiltInHeadAndTailWithoutAHost) {
    // The tail is checked twice, once against the functions it is made of and once against the
    // literal, so a change to the link cannot pass unnoticed. The largest count is the highest
    // unsigned 64-bit value; a formatter that went through a signed type would print it wrongly.
    // Counts get a comma after every three digits from the right, and 0 gets none. Photo indexes
    // 11, -1 and 12 have no quote, so their text is the body and tail alone.
    expectAll({
        {getTextSNSHashTag(), "#ぽむた"},
        {getTextSNSHead(), ""},
        {getTextSNSTail(), getTextSNSLink() + "\n" + getTextSNSHashTag()},
        {getTextSNSTail(), kDefaultTail},
        {getTextShare(0),
         "\"ぽむた\"が"
         "0"
         "匹に増殖!! 大人気ゲーム実況者アプリ「ぽむた(・ω・)ぽむぽむ」 " +
             kDefaultTail},
        {getTextShare(1234567),
         "\"ぽむた\"が"
         "1,234,567"
         "匹に増殖!! 大人気ゲーム実況者アプリ「ぽむた(・ω・)ぽむぽむ」 " +
             kDefaultTail},
        {getTextShare(18446744073709551615ULL),
         "\"ぽむた\"が"
         "18,446,744,073,709,551,615"
         "匹に増殖!! 大人気ゲーム実況者アプリ「ぽむた(・ω・)ぽむぽむ」 " +
             kDefaultTail},
        {getTextPhotoShare(11),
         std::string("ゲーム実況者「ぽむた」でお馴染み”あの”顔文字がゲームに!?「ぽむた(・ω・)ぽむぽむ」 ") +
             kDefaultTail},
        {getTextPhotoShare(-1),
         std::string("ゲーム実況者「ぽむた」でお馴染み”あの”顔文字がゲームに!?「ぽむた(・ω・)ぽむぽむ」 ") +
             kDefaultTail},
        {getTextPhotoShare(12),
         std::string("ゲーム実況者「ぽむた」でお馴染み”あの”顔文字がゲームに!?「ぽむた(・ω・)ぽむぽむ」 ") +
             kDefaultTail},
    });
    // The link is shared without a scheme such as https.
    EXPECT_EQ(getTextSNSLink().find("://"), std::string::npos);
}

TEST(Texts, PhotoSharesOpenWithTheirOwnQuote) {
    // The part that every photo share ends with. What a text has in front of it is that photo's
    // quote.
    const std::string body =
        std::string(std::string(
            "ゲーム実況者「ぽむた」でお馴染み”あの”顔文字がゲームに!?「ぽむた(・ω・)ぽむぽむ」 ")) +
        kDefaultTail;
    std::vector<std::string> quotes;
    // Only photos 0 to 10 have a quote. Photo 11 is covered by the test above, where its text
    // starts directly with the body.
    for (int i = 0; i <= 10; ++i) {
        const std::string text = getTextPhotoShare(i);
        // Must be fatal, because the sizes are unsigned: with a shorter text the subtraction below
        // would wrap to a huge position and substr would throw.
        ASSERT_GT(text.size(), body.size()) << i;
        EXPECT_EQ(text.substr(text.size() - body.size()), body) << i;
        const std::string quote = text.substr(0, text.size() - body.size());
        // Searching backwards from position 0 can only match at the very start, so this is a test
        // for the opening bracket as a prefix.
        EXPECT_EQ(quote.rfind("「", 0), 0U) << quote;
        // The last four bytes are the closing bracket, three bytes in UTF-8, and the line break
        // that separates the quote from the body.
        EXPECT_EQ(quote.substr(quote.size() - 4), "」\n") << quote;
        // The first line break has to be the last byte, so the quote itself contains none.
        EXPECT_EQ(quote.find('\n'), quote.size() - 1) << "one line: " << quote;
        quotes.push_back(quote);
    }
    // std::unique only finds equal neighbours, so the quotes must be sorted first. It then returns
    // the end of the vector exactly when no two quotes are alike.
    std::sort(quotes.begin(), quotes.end());
    EXPECT_EQ(std::unique(quotes.begin(), quotes.end()), quotes.end()) << "every photo has its own quote";
}

TEST(Texts, AdBoostDescriptionShowsTheRemoteDefaults) {
    // Both numbers in the sentence come from the boost settings, here at their defaults of 60
    // seconds and a factor of 2.0. The factor keeps one decimal even when it is whole.
    EXPECT_EQ(getTextAdBoostDescription(),
              "動画を見ると、「60秒間」ぽむたの増殖スピードが「2.0倍」にアップ！");
}

TEST(Texts, NotificationTextsReadExactly) {
    // The round-number notice takes its count as an argument and groups the digits as the share
    // text does, so 1000000 reads 1,000,000. The other notices are fixed sentences, and one of
    // them ends with a space that has to stay.
    expectAll({
        {getTextLocalNotificationBuyNextStage(), "新たな\"ぽむた\"生産施設が解放できそうです…"},
        {getTextLocalNotificaitonBuyNextGenerator(), "新たな\"ぽむた\"発生装置が買えそうです… "},
        {getTextLocalNotificationMaxTotalCharaNum(), "\"ぽむた\"が過去最大数を記録しています…"},
        {getTextLocalNotificationEnemyKilled(), "\"ぽむたエビル\"は小銭に気を取られていなくなったようです…"},
        {getTextLocalNotificationEnemyAppeared(), "\"ぽむたエビル\"にやられています！！"},
        {getTextLocalNotificationCharaNumKiriban(1000000),
         "ぽむたの数が"
         "1,000,000"
         "人に到達！？"},
        {getTextLocalNotificationCharaNumKiriban(0),
         "ぽむたの数が"
         "0"
         "人に到達！？"},
    });
}

TEST(Texts, FixedResourceNamesIgnoreTheirArgument) {
    // These functions take an index only in form. The same file name comes back for valid indexes
    // and for values such as -3, so an empty answer cannot be used here to detect a bad index.
    expectAll({
        {getResourceTransCharaName(), "transparent.png"},
        {getResourceHomeBgName(0), "main_bg.png"},
        {getResourceHomeBgName(6), "main_bg.png"},
        {getShareImageName(0), "share.png"},
        {getShareImageName(-3), "share.png"},
        {getStatusPhotoItemLockedName(0), "item_unknown_button.png"},
        {getStatusPhotoItemLockedName(11), "item_unknown_button.png"},
    });
}

TEST(Texts, NumberedResourceNamesCoverTheirWholeRange) {
    // Describes a group of images that differ only in their number. The name is the prefix, the
    // index plus one and the suffix, and count is the first index that no longer has an image.
    struct Family {
        std::string (*name)(int);
        const char* prefix;
        const char* suffix;
        int count;
    };
    const std::vector<Family> families = {
        {getResourceCharaName, "chara_", ".png", 11},
        {getResourceGeneratorName, "generator_sized_", ".png", 5},
        {getResourceStageItemName, "stage_image_", ".png", 10},
        {getResourceGeneratorItemNormalName, "generator_button_", ".png", 5},
        {getResourceCaseItemNormalName, "case_button_", ".png", 5},
        {getResourceEnemyItemName, "enemy_button_", ".png", 6},
        {getResourceEnemyStandName, "enemy_", "_stand.png", 6},
        {getStatusCharaItemName, "chara_item_", ".png", 11},
        {getStatusCharaItemLockedName, "chara_item_locked_", ".png", 11},
        {getStatusPhotoItemName, "photo_item_", ".png", 12},
        {getPhotoImageName, "photo_image_", ".png", 12},
        {getPhotoPortraitName, "photo_portrait_", ".png", 12},
    };
    for (const Family& family : families) {
        for (int i = 0; i < family.count; ++i) {
            // Indexes start at 0 but file names at 1: the last of the 12 portraits has index 11
            // and the name photo_portrait_12.png.
            EXPECT_EQ(family.name(i), family.prefix + std::to_string(i + 1) + family.suffix);
        }
        // Both neighbours of the valid range and the largest int must give an empty name. INT_MAX
        // matters because the number in the name is the index plus one, which would overflow if it
        // were computed before the range check.
        EXPECT_EQ(family.name(-1), "") << family.prefix;
        EXPECT_EQ(family.name(family.count), "") << family.prefix;
        EXPECT_EQ(family.name(INT_MAX), "") << family.prefix;
    }
    // Written out in full as a check that does not depend on the way the loop puts its expected
    // names together.
    expectAll({
        {getResourceCharaName(0), "chara_1.png"},
        {getResourceEnemyStandName(0), "enemy_1_stand.png"},
        {getPhotoPortraitName(11), "photo_portrait_12.png"},
    });
}

TEST(Texts, PowerupImagesAreSharedByTheThreePhasesOfAStage) {
    for (int stage = 0; stage < STAGE_COUNT; ++stage) {
        for (int phase = 0; phase < POWERUP_ITEM_COUNT; ++phase) {
            // The phase does not appear in the name: stage 3 gives powerup_item_button_4.png for
            // phases 0, 1 and 2 alike.
            EXPECT_EQ(getResourcePowerupItemNormalName(stage, phase),
                      "powerup_item_button_" + std::to_string(stage + 1) + ".png");
        }
    }
    // Although the phase does not change the image, it is still checked: phase 3 of stage 0 gives
    // an empty name, just as a bad stage does.
    expectAll({
        {getResourcePowerupItemNormalName(3, 2), "powerup_item_button_4.png"},
        {getResourcePowerupItemNormalName(10, 0), ""},
        {getResourcePowerupItemNormalName(-1, 0), ""},
        {getResourcePowerupItemNormalName(0, 3), ""},
    });
}

}  // namespace
