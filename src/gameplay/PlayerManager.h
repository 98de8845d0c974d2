#pragma once
// PlayerManager: what the game remembers about the player between runs (highest
// level reached, coins, sound and vibration switches), read once from the
// settings store when it is made.
//
// The switches are stored as floats: 0 (never written) and 1 mean on, anything
// else (0.001 in practice) means off.

#include <cstdint>

class PlayerManager {
  public:
    // Both switches start on, then the stored values are read.
    PlayerManager();

    // "Level" (0, never written, is level 1) and "Coin".
    void GetPlayerInfo();
    // "Music" and "Vib", then the process-wide switches of GameConst.
    void LoadSettingInfo();

    // Plain access; setting stores nothing.
    int32_t Level() const { return level; }
    void Level(int32_t value) { level = value; }
    float Coin() const { return coin; }
    void Coin(float value) { coin = value; }

    // Adds to the balance and stores it under "Coin" at once.
    void AddCoin(float num);
    // Advances the level by one and stores it under "Level" at once.
    void SaveLevel();

  private:
    int32_t level = 0;
    float coin = 0;

  public:
    bool vibrationIsOn = false;
    bool musicIsOn = false;
};
