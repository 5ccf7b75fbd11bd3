#pragma once
// Coins: what the end of a one-human match pays, the balance and its counters, and the unlock
// scene's draw of a random character for 100 coins.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Task.h"
#include "platform/core/Translation.h"

namespace hh {

class Animator;
class AudioClip;
class CharacterItem;
class Text;

// One itemised row of the end-of-match payout.
struct CoinRow {
    int amount = 0;
    LocalText description;
    CoinRow(int a, LocalText d) : amount(a), description(std::move(d)) {}
};

// What the payout reads of a finished match.
struct MatchTally {
    int realPlayers = 1;
    // Counted wins per player ID; ID 0 is the human.
    std::vector<int> playerRoundWins;
    // Every round the human won, ties at match point included.
    int getaways = 0;
    int kills = 0;
    int deaths = 0;
    // 0 Easy, 1 Normal, 2 Hard.
    int difficulty = 1;
};

// The placing, kills, getaways, deathless, positive-KD and difficulty rows, in that order; none
// with more than one human.
std::vector<CoinRow> CountCoinRows(const MatchTally& m);
// 0 for first: the players with strictly more counted wins than the human.
int HumanPlacing(const std::vector<int>& playerRoundWins);
// kills / deaths in whole numbers; with no deaths, 1 for any kill and 0 otherwise.
int KillDeathRatio(int kills, int deaths);
int SumRows(const std::vector<CoinRow>& rows);

// The balance ("Coins") and one on-screen counter of it.
class CoinUpdate : public Component {
public:
    static constexpr const char* kCoinsKey = "Coins";
    static constexpr int drawCost = 100;
    // No balance goes past this (a nine-digit counter); payouts stop there instead of overflowing.
    static constexpr int maxCoins = 999'999'999;

    // The live balance every counter shows.
    static inline int coins = 0;
    // Set by every change of coins; the next counter to run counts it in.
    static inline bool changed = false;

    // Shown exactly while the balance buys a draw.
    Handle<GameObject> buyCharacterButton;
    int curCoins = 0;
    Handle<Text> coinsText;
    float updateLength = 0.75f;
    // Shown while the store could not write the balance (it keeps retrying).
    Handle<GameObject> saveWarning;

    // Adds change to the balance and writes it at once.
    static void updateCoins(int change);
    // Adds change to the balance without writing (for amounts already written in one piece).
    static void updateCoinsLate(int change);
    // Reads the stored balance, adds change and writes it.
    static void AddToStored(int change);
    // The stored balance: outside 0..maxCoins it is moved inside with one log line, and a value
    // that is not a whole number reads as 0 with one.
    static int StoredCoins();
    // balance + change, kept within 0..maxCoins.
    static int AddCoins(int balance, int change);
    // The store's last write did not reach the disk; it holds the balance and keeps retrying,
    // and every counter says so on screen until a write succeeds.
    static bool SaveFailed();

    void Awake() override;
    void Start() override;
    void Update() override;
    void ShowValue();
    void FitToDigits();
    void CheckBuyButton();

private:
    Task CountUp();
};

// The unlock scene: 100 coins draw a random character outside the free ones.
class CharacterUnlock : public Component {
public:
    std::vector<Handle<Animator>> animators;
    std::vector<Handle<GameObject>> deactivateObjects;
    Handle<GameObject> unlockMenu;
    Handle<GameObject> characterObj;
    // 0 a new unlock, 1 a character already unlocked.
    std::array<std::shared_ptr<AudioClip>, 2> sounds;
    Handle<GameObject> particles;
    std::shared_ptr<CharacterItem> character;
    bool dropped = false;

    static std::string UnlockKey(int playerID) { return "Characters_" + std::to_string(playerID); }
    // Stored as 1 once won; 0 or absent is locked, and any other value reads as locked with a log line.
    static bool IsUnlocked(int playerID);
    // Every character the draw can give is unlocked already.
    static bool AllUnlocked();

    void getCharacter();
    void LoadScene(int s);
    // The result panel's line under its title: what the draw meant for the player.
    static LocalText DrawNote(const CharacterItem& drawn, bool already);
    // What the result panel says when there was nothing left to draw.
    static constexpr const char* kNothingLeft = TrNoop("Every character is unlocked!");

private:
    void ShowNothingLeft();
};

struct RectDef;
// A balance counter: the coin icon, then the count, with the coin sound for count-ups and the
// notice shown while the balance is not saved yet.
CoinUpdate* BuildCoinCounter(Transform* parent, const RectDef& where);

// Content types "CoinUpdate" and "CharacterUnlock".
void RegisterCoinComponents();

}  // namespace hh
