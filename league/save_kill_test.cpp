// A league saved over and over and killed at random moments: read again,
// every file of it comes from one save (the league file, the teams' side
// file, the players and the free agents), and no save that had ended is
// lost. RIDGEBACK_SAVE_KILLS sets how many kills (a long run by hand; the
// figures are printed).
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "league.h"
#include "playerpool.h"
#include "league_maker.h"
#include "testutil.h"

namespace {

class SaveKill : public leaguetest::LeagueFixture {
 protected:
  void SetUp() override {
    LeagueFixture::SetUp();
    useTemplates();
    for (const char* ext : {".lge", ".lg2", ".pyr", ".pyf", ".lgc"})
      leaguetest::writeFile(dir_ + "/ROSTA97" + ext,
                            leaguetest::readFile(std::string(RIDGEBACK_RUN_DIR) + "/ROSTA97" + ext));
    League l(dir_.c_str(), "ROSTA97", 1);
    FreeAgentPool* agents = static_cast<FreeAgentPool*>(l.GetPlayerPool(1, 0));
    ASSERT_NE(agents, nullptr);
    ASSERT_GT(agents->size(), 0);
    agents->start();
    stamped_ = agents->get()->GetId();
    player_ = l.GetTeam(1)->GetRoster()->Data()->slots[0].id;
    ASSERT_NE(player_, 0);
  }

  // What save a file of the league comes from, by the stamp each save puts
  // in it: the league file's trailer, the first team's number colour in the
  // side file, the name of its first player in the player file, and (by
  // the save's evenness) one free agent in the pool or out of it.
  struct Stamps {
    long league = -1, teams = -1, player = -1;
    int inPool = -1;
  };
  void Stamp(League& l, RosPlayer* kept, long n) const {
    l.Data()->trailerValue = (uint32_t)n;
    Team* first = l.GetTeam(1);
    first->SetNumberColor0((uint32_t)n);
    first->GetPlayer(player_)->SetFirstName(std::to_string(n).c_str());
    PlayerPool* agents = l.GetPlayerPool(1, 0);
    if (agents->Find(stamped_)) agents->Remove(kept);
    if (n % 2) agents->Add(kept);
  }
  Stamps Read() const {
    Stamps s;
    League l;
    if (l.ReadLeagueChecked(dir_.c_str(), "ROSTA97", 1) != 0) return s;
    s.league = (long)l.Data()->trailerValue;
    Team* first = l.GetTeam(1);
    s.teams = (long)first->GetNumberColor0();
    l.LoadRoster(first);
    if (RosPlayer* p = first->GetPlayer(player_)) s.player = std::strtol(p->GetFirstName(), nullptr, 10);
    s.inPool = l.GetPlayerPool(1, 0)->Find(stamped_) ? 1 : 0;
    l.ReleaseAllRosters();
    return s;
  }

  // A child that saves the league, stamped afresh, without end, and says
  // on the pipe which save has ended.
  pid_t Saver(int out, long from) {
    const pid_t pid = ::fork();
    if (pid != 0) return pid;
    League l(dir_.c_str(), "ROSTA97", 1);
    l.LoadAllRosters();
    PlayerPool* agents = l.GetPlayerPool(1, 0);
    RosPlayer* kept = agents->Find(stamped_);
    if (!kept) kept = new RosPlayer(*l.GetPlayerFile(), stamped_);
    for (long n = from;; ++n) {
      Stamp(l, kept, n);
      l.SaveWhole();
      if (::write(out, &n, sizeof n) != sizeof n) ::_exit(5);
    }
  }

  uint16_t stamped_ = 0, player_ = 0;
};

TEST_F(SaveKill, EveryFileOfALeagueKilledWhileSavingIsOfOneSave) {
  const char* asked = std::getenv("RIDGEBACK_SAVE_KILLS");
  const int kills = asked ? std::atoi(asked) : 40;
  // One clean save first: from it on, every stamp is of some save.
  {
    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    const pid_t pid = Saver(pipeEnds[1], 1);
    long n = 0;
    const auto started = std::chrono::steady_clock::now();
    ASSERT_EQ(::read(pipeEnds[0], &n, sizeof n), (ssize_t)sizeof n);
    ASSERT_EQ(::read(pipeEnds[0], &n, sizeof n), (ssize_t)sizeof n);
    const double two = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    ::close(pipeEnds[0]);
    ::close(pipeEnds[1]);
    std::printf("a save of the full league: about %.1f ms\n", two * 1000);
  }
  std::mt19937 random(17);
  int torn = 0, lost = 0, inside = 0;
  long next = 1000;
  for (int k = 0; k < kills; ++k) {
    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    ASSERT_EQ(::fcntl(pipeEnds[0], F_SETFL, O_NONBLOCK), 0);
    const long from = next;
    const pid_t pid = Saver(pipeEnds[1], from);
    ::close(pipeEnds[1]);
    // The kill comes once the child saves, within its next few saves.
    long ended = -1, n = 0;
    for (;;) {
      const ssize_t got = ::read(pipeEnds[0], &n, sizeof n);
      if (got == (ssize_t)sizeof n) {
        ended = n;
        break;
      }
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    std::this_thread::sleep_for(std::chrono::microseconds(random() % 20000));
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    while (::read(pipeEnds[0], &n, sizeof n) == (ssize_t)sizeof n) ended = n;
    ::close(pipeEnds[0]);
    inside += leaguetest::exists(dir_ + "/ROSTA97.ckp") ? 1 : 0;
    const Stamps s = Read();
    const bool one = s.league == s.teams && s.teams == s.player && s.inPool == (int)(s.league % 2);
    if (!one) {
      ++torn;
      ADD_FAILURE() << "kill " << k << ": the league file is of save " << s.league << ", the side file of " << s.teams
                    << ", the player file of " << s.player << ", the free agents " << (s.inPool ? "odd" : "even");
    }
    // The save that had ended, or the one under way when the kill came.
    if (s.league < ended || s.league > ended + 1) {
      ++lost;
      ADD_FAILURE() << "kill " << k << ": save " << ended << " had ended and the files are of save " << s.league;
    }
    next = std::max(s.league, ended) + 1;
  }
  std::printf("league saves killed %d times (%d with the checkpoint's list in place): %d torn, %d lost\n", kills,
              inside, torn, lost);
}

}  // namespace
