#include "scenarios.h"

#include <algorithm>

#include "app/main_window.h"

namespace autopilot {

namespace {

using krantovar::ssGameOver;
using krantovar::ssHighScore;
using krantovar::ssMainMenu;
using krantovar::ssRace;

constexpr size_t kKinds = size_t(PickupKind::Count);
constexpr uint16_t kHandBrake = 'X';

// Enter on the splash at step 10, Enter on the main menu at step 20: the race's intro starts.
void IntoTheRace(Director& d) {
  d.CoastTo(10);
  d.Press("13");
  d.CoastTo(20);
  d.Press("13");
}

// Every pickup worth `fresh` until one of its kind was taken, `again` after.
Wishes Collecting(const Director& d, double fresh, double again) {
  Wishes w;
  for (size_t k = 0; k < kKinds; ++k)
    w.pickupValue[k] = d.Collected(PickupKind(k)) == 0 ? fresh : again;
  return w;
}

bool AllKindsCollected(const Director& d) {
  for (size_t k = 0; k < kKinds; ++k)
    if (d.Collected(PickupKind(k)) == 0) return false;
  return true;
}

// Drives until `last`, dodging, collecting as `wishes` say and firing when `fire`.
void Cruise(Director& d, uint64_t last, double fresh, double again, bool fire) {
  while (d.Step() < last) {
    if (d.F().TheGame.ScreenState != ssRace) break;
    if (!d.Drive(Collecting(d, fresh, again), fire)) return;
  }
  d.CoastTo(last);
  d.S().End();
}

// ---- race_tour ----

void RaceTour(Director& d) {
  IntoTheRace(d);
  d.CoastTo(60);
  d.Shot("race_intro.png");
  d.CoastTo(160);
  uint64_t crashAt = 0, signAt = 0, level2At = 0, endAt = 0;
  Wishes w;  // no pickups wanted: the tour shows the road, the traffic and the city
  for (;;) {
    const uint64_t step = d.Step();
    const krantovar::RaceState& r = d.R();
    if (step == 400) d.Shot("race_traffic.png");
    if (step == 700 || step == 760) d.Press("P");
    if (step == 710) d.Shot("race_pause.png");
    // One crash into traffic once the car is under way, photographed as it explodes.
    w.crashWanted = crashAt == 0 && step >= 380 && !r.StartGrace && r.Speed >= 4 && step < 690;
    if (crashAt != 0 && step == crashAt + 2) d.Shot("race_crash.png");
    if (r.LevelEndStage == 1 && signAt == 0) signAt = step;
    if (signAt != 0 && step == signAt + 60) d.Shot("race_city_sign.png");
    if (r.LevelEndStage == 3 && r.LevelCompleteTicks >= 3) d.Shot("race_level_end.png");
    if (d.F().TheGame.World.State().Level == 2 && level2At == 0) {
      level2At = step;
      endAt = std::max<uint64_t>(2000, step + 70);
    }
    if (level2At != 0 && step == level2At + 60) d.Shot("race_level2_intro.png");
    if (endAt != 0 && step == endAt) break;
    if (!d.Drive(w, false)) return;
    if (d.News().crashed && crashAt == 0) crashAt = step + 1;
  }
  d.S().End();
}

// ---- events_tour ----

// The screenshots of the events, each at the first moment that shows its subject well.
void EventPhotos(Director& d, uint64_t& nitroSince, uint64_t& signSince, uint64_t& bulletSince) {
  const krantovar::RaceState& r = d.R();
  const int level = d.F().TheGame.World.State().Level;
  const Scene scene = Look(d.F());
  for (const Thing& t : scene.things) {
    // Meteorites may fly up beside the road, or even beside the screen.
    if (t.x < 100 || t.x + t.w > 700) continue;
    if (t.role == Role::Pickup && t.y >= 120 && t.y <= 300)
      d.Shot(std::string("pickup_") + PickupName(t.pickup) + ".png");
    if (t.role == Role::Meteor && level == 2 && t.y >= 120 && t.y <= 300) d.Shot("meteorite.png");
    if (t.role == Role::Meteor && level >= 3 && t.y < 150) d.Shot("meteorite_landing.png");
    if (t.role == Role::Crater && t.y >= 150 && t.y <= 330) d.Shot("crater.png");
  }
  // The bullet a few ticks out, clear of the car.
  bulletSince = r.BulletFlying ? bulletSince + 1 : 0;
  if (bulletSince == 4) d.Shot("gun_firing.png");
  nitroSince = r.NitroActive ? nitroSince + 1 : 0;
  if (nitroSince == 20) d.Shot("nitro_flames.png");
  signSince = r.LevelEndStage == 1 ? signSince + 1 : 0;
  if (signSince == 70) d.Shot("city_sign_zoom.png");
}

const char* const kEventPhotos[] = {
    "lava_caught.png",       "lava_pieces.png",   "meteorite.png",    "crater.png",
    "meteorite_landing.png", "pickup_live.png",   "pickup_guns.png",  "pickup_bonus.png",
    "pickup_stopme.png",     "pickup_nitro.png",  "pickup_medic.png", "gun_firing.png",
    "nitro_flames.png",      "city_sign_zoom.png"};

void EventsTour(Director& d) {
  IntoTheRace(d);
  d.CoastTo(30);
  d.S().Hold(key::Up, true);
  // The first life: under way until the blinking stops, then brake and reverse until the
  // lava has the car; it sinks until the lava's body ends the life.
  Wishes w;
  while (d.R().StartGrace || !d.R().RaceRunning) d.Drive(w, false);
  d.S().Comment("brake and reverse into the lava");
  w.accelerating = false;
  d.S().Hold(key::Down, true);
  while (!d.R().CarCaught) d.Drive(w, false);
  d.S().Hold(key::Down, false);
  d.Straight();
  const uint64_t caught = d.Step();
  while (d.R().Lives == 3) {
    if (d.Step() == caught + 4) d.Shot("lava_caught.png");
    // Late in the sinking, with the lava's body high on the screen.
    if (d.R().ChasmPiece1Made && d.R().ChasmY < 340) d.Shot("lava_pieces.png");
    d.Coast();
  }
  d.S().Comment("the next life: dodge, collect, shoot; into level 3");
  uint64_t nitroSince = 0, signSince = 0, bulletSince = 0, doneAt = 0;
  int level = 1;
  while (d.F().TheGame.ScreenState == ssRace) {
    if (d.F().TheGame.World.State().Level != level) {
      level = d.F().TheGame.World.State().Level;
      d.S().Comment("level " + std::to_string(level));
    }
    EventPhotos(d, nitroSince, signSince, bulletSince);
    bool done = level >= 3 && d.MeteorHits() > 0 && AllKindsCollected(d) && d.ShotsFired() >= 5;
    for (const char* photo : kEventPhotos) done = done && d.Took(photo);
    if (done && doneAt == 0) doneAt = d.Step() + 40;
    const int32_t left = d.R().LevelLength - d.R().Distance;
    if (d.Step() == doneAt || (level >= 3 && left < 1500)) break;
    Wishes want = Collecting(d, 400, 80);
    want.meteorWanted = level >= 3 && d.MeteorHits() == 0;
    // Late on level 3 with something still to show: slower, so that the city stays away while
    // pickups keep coming (they come by time, not by distance); the lava cannot gain at 7.
    if (level >= 3 && left < 12000) want.cruise = 7;
    if (!d.Drive(want, true)) return;
    if (d.News().meteorHit) d.S().Comment("a meteorite hit the car");
  }
  d.S().End();
}

// A click at (x, y), the pointer then resting there.
void Click(Director& d, int x, int y) {
  d.S().Line("mouse_move " + std::to_string(x) + " " + std::to_string(y));
  d.Coast();
  d.S().Line("mouse_down left");
  d.Coast();
}

// ---- gameover_tour ----

// Every life into the lava: under way until the blinking stops, brake, reverse, caught, sunk.
// On the game-over screen the name DRIVER is typed and Enter puts the score in the table;
// screenshots of the name typed and of the table, and with `waitingShot` one of the game-over
// screen before the name entry opens.
void IntoTheLavaAndTheTable(Director& d, bool waitingShot, bool sendOnline = false) {
  auto racing = [&d] { return d.F().TheGame.ScreenState == ssRace && !d.R().GameOverPending; };
  Wishes on, back;
  back.accelerating = false;
  while (racing()) {
    d.S().Hold(key::Down, false);
    while (racing() && (d.R().StartGrace || !d.R().RaceRunning)) d.Drive(on, false);
    d.S().Comment("brake and reverse into the lava");
    d.S().Hold(key::Down, true);
    while (racing() && !d.R().CarCaught && !d.R().StartGrace) {
      // The hand brake takes the speed off faster on the way.
      d.S().Hold(kHandBrake, d.R().Speed > 0);
      d.Drive(back, false);
    }
    d.S().Hold(kHandBrake, false);
    if (!d.R().CarCaught) continue;  // a new level began on the way
    d.S().Hold(key::Down, false);
    d.Straight();
    const int32_t lives = d.R().Lives;
    while (racing() && d.R().Lives == lives) d.Coast();
  }
  d.S().Hold(key::Up, false);
  while (d.F().TheGame.ScreenState != ssGameOver) d.Coast();
  d.S().Comment("game over: the name entry opens after five seconds");
  if (waitingShot) {
    d.CoastTo(d.Step() + 40);
    d.Shot("gameover_waiting.png");
  }
  while (!d.F().TheGame.Flags.NameEntryOpen) d.Coast();
  d.CoastTo(d.Step() + 20);
  for (const char* letter : {"D", "R", "I", "V", "E", "R"}) {
    d.Press(letter);
    d.CoastTo(d.Step() + 6);
  }
  d.CoastTo(d.Step() + 14);
  d.Shot("gameover_name.png");
  d.CoastTo(d.Step() + 10);
  if (sendOnline) {
    // The send box, below the name.
    Click(d, 240, 390);
    d.CoastTo(d.Step() + 5);
  }
  d.Press("13");
  while (d.F().TheGame.ScreenState != ssHighScore) d.Coast();
  d.CoastTo(d.Step() + 15);
  d.Shot("highscore_entry.png");
}

void GameOverTour(Director& d) {
  IntoTheRace(d);
  d.CoastTo(30);
  d.S().Hold(key::Up, true);
  // Points first, enough for a place in the table: pickups and shots.
  while (d.F().TheGame.World.State().Score < 200 || d.R().StartGrace) {
    if (!d.Drive(Collecting(d, 200, 200), true)) return;
  }
  IntoTheLavaAndTheTable(d, false);
  d.CoastTo(d.Step() + 30);
  d.S().Comment("back to the main menu, the exit confirmation, YES");
  d.Press("27");
  while (d.F().TheGame.ScreenState != ssMainMenu) d.Coast();
  d.CoastTo(d.Step() + 20);
  d.Press("27");
  d.CoastTo(d.Step() + 5);
  d.S().Line("mouse_move 300 368");
  d.CoastTo(d.Step() + 10);
  d.Shot("exit_confirm.png");
  d.CoastTo(d.Step() + 10);
  d.S().Line("mouse_down left 300 368");
  const uint64_t click = d.Step();
  d.Coast();
  // The game ends on the click; the demo would go on a while longer.
  d.S().LineAt(click + 30, "end");
}

// ---- ranked_race ----

// A race the score server ranks, played live against it: a table where any points have a
// place, a second on the main menu for the ticket, then points from the first pickup or shot
// and every life into the lava; the name goes with the send box ticked, and the table waits
// for the server's verdict.
void RankedRace(Director& d) {
  // A table nobody has scored in yet, so that the first points have a place in it.
  for (krantovar::HighScoreEntry& entry : d.S().Form().TheGame.Profile.HighScores) entry.Points = 0;
  d.CoastTo(10);
  d.Press("13");
  // The ticket is asked for on the main menu.
  d.CoastTo(80);
  d.Press("13");
  d.Coast();
  if (d.F().TheGame.ScreenState != ssRace) return;
  d.S().Hold(key::Up, true);
  while (d.F().TheGame.World.State().Score == 0 || d.R().StartGrace) {
    if (!d.Drive(Collecting(d, 200, 200), true)) return;
  }
  IntoTheLavaAndTheTable(d, false, true);
  // The verdict comes in a note over the table: the server plays the run first.
  const uint64_t sent = d.Step();
  while (d.F().TheGame.Notes.Text().empty() && d.Step() < sent + 3000) d.Coast();
  d.CoastTo(d.Step() + 10);
  d.Shot("ranked_verdict.png");
  d.S().End();
}

// ---- contrast_tour ----

void Photo(Director& d, const std::string& name) {
  d.CoastTo(d.Step() + 8);
  d.Shot(name);
  d.Coast();
}

void ContrastMenus(Director& d) {
  d.CoastTo(10);
  d.Press("27");
  d.CoastTo(20);
  d.Shot("menu_main.png");
  d.CoastTo(30);
  // Help, page by page, the pointer resting on the next-page button.
  Click(d, 600, 350);
  d.S().Line("mouse_move 400 540");
  for (const char* page : {"help_page1.png", "help_page2.png", "help_page3.png"}) {
    Photo(d, page);
    d.S().Line("mouse_down left");
  }
  // The options in each of their eight settings, one word clicked at a time.
  Click(d, 600, 210);
  d.S().Line("mouse_move 300 420");
  Photo(d, "options_window_music_sound.png");
  const struct {
    int x, y;
    const char* name;
  } words[] = {{380, 268, "options_full_music_sound.png"},
               {230, 298, "options_full_sound.png"},
               {220, 268, "options_window_sound.png"},
               {240, 327, "options_window.png"},
               {380, 268, "options_full.png"},
               {168, 298, "options_full_music.png"},
               {220, 268, "options_window_music.png"},
               {180, 327, "options_back_to_all_on.png"}};
  for (const auto& w : words) {
    Click(d, w.x, w.y);
    Photo(d, w.name);
  }
  // The high-score table, its clear confirmation (answered NO) and the exit confirmation over
  // it (answered with Esc).
  Click(d, 600, 280);
  d.S().Line("mouse_move 100 540");
  Photo(d, "highscore.png");
  d.S().Line("mouse_down left");
  d.Coast();
  d.S().Line("mouse_move 450 360");
  Photo(d, "highscore_clear.png");
  d.S().Line("mouse_down left");
  d.Coast();
  d.S().Line("close");
  Photo(d, "highscore_exit.png");
  d.Press("27");
  d.CoastTo(d.Step() + 5);
  // The main menu's exit confirmation, answered N.
  d.Press("27");
  d.CoastTo(d.Step() + 10);
  d.Press("27");
  Photo(d, "menu_exit.png");
  d.Press("N");
  d.CoastTo(d.Step() + 10);
}

void ContrastTour(Director& d) {
  ContrastMenus(d);
  d.Press("13");
  d.Coast();
  if (d.F().TheGame.ScreenState != ssRace) return;
  const uint64_t start = d.Step();
  d.CoastTo(start + 40);
  d.Shot("race_intro.png");
  d.S().Hold(key::Up, true);
  uint64_t signAt = 0;
  for (;;) {
    const uint64_t step = d.Step() - start;
    const krantovar::RaceState& r = d.R();
    if (step == 300) d.Shot("race_running.png");
    if (step == 320 || step == 350) d.Press("P");
    if (step == 330) d.Shot("race_pause.png");
    if (step == 380) d.Press("27");
    if (step == 390) d.Shot("race_exit.png");
    if (step == 400) d.Press("N");
    if (r.GunsLoaded || r.StopMeLoaded || r.NitroActive) d.Shot("race_equipment.png");
    if (r.LevelEndStage == 1 && signAt == 0) signAt = d.Step();
    if (signAt != 0 && d.Step() == signAt + 60) d.Shot("race_city_sign.png");
    if (r.LevelEndStage == 3 && r.LevelCompleteTicks >= 3) d.Shot("race_level_end.png");
    // Points enough for the table before the lava has the car.
    if (d.F().TheGame.World.State().Level == 2 && !r.StartGrace && r.RaceRunning &&
        d.F().TheGame.World.State().Score >= 200)
      break;
    if (!d.Drive(Collecting(d, 200, 200), true)) return;
  }
  IntoTheLavaAndTheTable(d, true);
  d.CoastTo(d.Step() + 10);
  // A note over the table (VIEW ONLINE with no server set), and the table once it is put away.
  Click(d, 400, 540);
  Photo(d, "highscore_note.png");
  d.Press("27");
  Photo(d, "highscore_note_gone.png");
  d.S().End();
}

// ---- timedemos ----

void RaceTimedemo(Director& d) {
  IntoTheRace(d);
  d.CoastTo(30);
  d.S().Hold(key::Up, true);
  Cruise(d, 5100, 0, 0, false);
}

void EventsTimedemo(Director& d) {
  IntoTheRace(d);
  d.CoastTo(30);
  d.S().Hold(key::Up, true);
  Cruise(d, 20100, 150, 150, true);
}

void LongRace(Director& d) {
  IntoTheRace(d);
  d.CoastTo(30);
  d.S().Hold(key::Up, true);
  Cruise(d, 40100, 150, 150, true);
}

}  // namespace

const std::vector<Scenario>& Scenarios() {
  static const std::vector<Scenario> all = {
      {"race_tour",
       "One race from the main menu: the level intro, driving with traffic, a crash, a pause and\n"
       "the end of level 1 into level 2, with screenshots of each. Up is held from step 160 on;\n"
       "the autopilot steers clear of everything but the one car it runs into after step 380,\n"
       "and P pauses the race at step 700 and resumes it at step 760.",
       RaceTour, 3},
      {"events_tour",
       "The lava, the meteorites, the pickups and the gun, from the main menu into level 3.\n"
       "First life: under way until the blinking stops, then brake and reverse: the lava is\n"
       "pulled up, catches the car, and its body below ends the life. Then the autopilot dodges\n"
       "the traffic, goes for every kind of pickup, fires at traffic whenever it has a gun and,\n"
       "on level 3, steers into a meteorite. Screenshots of the lava, each pickup, the gun, the\n"
       "nitro, the city sign, a meteorite, a crater and a meteorite landing on level 3.",
       EventsTour, 1},
      {"gameover_tour",
       "From the splash into a race, some points from pickups (and shots, with a gun), then\n"
       "every life into the lava until the game is over: Down and the hand brake (X) until the\n"
       "car stops, then reverse. The score has a place in the table: the\n"
       "name DRIVER is typed and Enter puts it there; the high-score table shows it; Esc goes\n"
       "back to the main menu, Esc opens the exit confirmation and a click on YES ends the game\n"
       "(before the demo's last line). Screenshots of the name typed, the table and the\n"
       "confirmation.",
       GameOverTour},
      {"contrast_tour",
       "Every screen with words on it, for scripts/contrast: the main menu, the three help\n"
       "pages, the options in each of their eight settings, the high-score table with its clear\n"
       "and exit confirmations, the main menu's exit confirmation, then a race: its intro, the\n"
       "road, the pause, the exit confirmation, equipment, the city sign and LEVEL COMPLETED!;\n"
       "on level 2 with 200 points every life goes into the lava, and the game-over screen, the\n"
       "name DRIVER typed and the table with it are photographed; then a note over the table\n"
       "(VIEW ONLINE with no score server set) and the table after Esc put it away.",
       ContrastTour},
      {"race_timedemo",
       "A long race for the timedemo: full throttle from the level intro on, through level 1\n"
       "into level 2 and on; the autopilot only steers clear of the traffic and the roadside.",
       RaceTimedemo},
      {"events_timedemo",
       "A long race for the timedemo, from the main menu through level 3 and on: the autopilot\n"
       "dodges the traffic, collects the pickups and fires whenever it has a gun.",
       EventsTimedemo},
      {"ranked_race",
       "A race the score server ranks, for playing live against one (--score-server): a table\n"
       "with no points, a ticket taken on the main menu, points from the first pickup or shot,\n"
       "every life into the lava, the name sent with the send box ticked, and the verdict's\n"
       "note over the table.",
       RankedRace},
      {"long_race",
       "Ten minutes of one race, for measuring runs (their size, how fast they are checked):\n"
       "the events timedemo's autopilot, twice as long.",
       LongRace},
  };
  return all;
}

}  // namespace autopilot
