// The sentence after every play, chosen from the play's record: penalties,
// fumbles, sacks, interceptions, incompletions, catches, runs, kicks and
// returns, spoken on channel 1.
#include <cstdlib>

#include "announcer.h"
#include "scrimmage/sim/field_objects.h"

using namespace sim;

namespace {

// Compared with SpokenPlayer's positionCode to single out the quarterback, who gets phrases of his
// own on a run instead of his name.
constexpr int32_t kQuarterback = 32;

// Jersey 0 counts as nobody, even when the player is marked present.
bool known(const SpokenPlayer& p) { return p.present && p.jersey != 0; }

}  // namespace

// Queues the length of a gain in whole yards. Callers holding field units convert first, at 90 to
// the yard with 45 added for rounding.
void Announcer::yards(int n) {
  char name[100];
  if (FormatClipName(name, sizeof name, "14g0%d.wav", n, 0, kNameTwoDigits) == 0) nextInNegativeBank_ = true;
  // The bank follows the first character of the finished name, not the number, so it has to be
  // read after the formatting.
  Queue(name, name[0] == '1' ? kTempBank : kNegativeBank);
}

// Takes the size of the loss as a positive number; callers turn the sign round first.
void Announcer::loss(int n) { QueueFormatted("7l%d.wav", n, 0, kNameTwoDigits, kNegativeBank); }

// The ball's spot as its yard line reads on the field, counted from the
// goal of the team now with the ball (0-100).
void Announcer::spot() {
  // There are 90 units to a yard, and the 45 rounds to the nearest. At 1850 units from the goal,
  // 1895 / 90 gives 21 and the clip is 1y79.wav.
  QueueFormatted("1y%d.wav", 100 - (distanceToGoal_ + 45) / 90, 0, kNameTwoDigits, kDownBank);
}

// Copies the record and derives the flags, players and voices into members, which the speak
// functions then read instead of taking parameters. One of them queues the clips, and the queue is
// flushed at the end. The order counts: a speak function called before this setup would talk about
// the play before.
void Announcer::AnnouncePlay(const PlayResult& record, int16_t distanceToGoal) {
  // Even when nothing is to be said the records are cleared, so that they do not run into the next
  // play.
  if (!on_ || minimal_) {
    ClearRecords();
    return;
  }
  // Lets the call made during the play finish before the sentence about it starts on its own
  // channel.
  waitWhileSpeaking(kInPlayChannel);
  SelectChannel(kPlayChannel);
  result_ = record;
  distanceToGoal_ = distanceToGoal;
  const PlayResult& r = result_;

  touchdown_ = (r.result & kResultTouchdown) != 0;
  // A catch under 7 yards.
  shortGain_ = (r.detail & kDetailShortCatch) != 0;
  kickFumble_ = (r.result & kResultKickFumble) != 0;
  // Gathers three sources: a fumbled kick, a fumble on the run and a ball lost after a catch.
  // Below, fumbled_ therefore holds whenever kickFumble_ does, but not the other way round.
  fumbled_ = kickFumble_ || (r.runFlags & kRunFumble) || (r.detail & kDetailFumbleAway);
  offence_ = situation_.offence & 1;
  actor_ = SpokenFrom(r.player1);
  partner_ = SpokenFrom(r.player2);
  third_ = SpokenFrom(r.player3);
  first_ = SpokenFrom(r.playerA);
  second_ = SpokenFrom(r.playerB);
  recoverer_ = SpokenFrom(r.playerC);

  // The change of possession: the side with the ball is spoken from the
  // defence's view. The players keep their roles, so the runner and the
  // tackler are named as what they did.
  ballTeam_ = teamVoice_[offence_];
  otherTeam_ = teamVoice_[offence_ ^ 1];
  const bool intercepted = (r.detail & kDetailInterception) != 0;
  // The play ended short of the distance it needed. Only then does a note of 1 or 2, left by an
  // earlier call, turn into a change of possession.
  const bool short_ = r.spot < situation_.distance;
  if ((possessionNote_ == 1 && short_) || intercepted) {
    std::swap(ballTeam_, otherTeam_);
    // From here on -1 means that the ball went over for lack of distance, and the remarks test for
    // that value. An interception swaps the voices too but has its own phrases, so it does not set
    // it.
    if (!intercepted) possessionNote_ = -1;
  } else if (possessionNote_ == 2 && short_) {
    std::swap(ballTeam_, otherTeam_);
    possessionNote_ = -1;
  } else {
    possessionNote_ = 0;
  }

  // A called penalty replaces the account of the play: none of the functions below runs as well.
  if (r.penaltyFlags & kPenaltyCalled) {
    speakPenalty();
  } else {
    // Fakes are told as the pass or run they became, not as the kick they looked like. A play type
    // without a case stays silent.
    switch (r.playType) {
      case kPlayTypeKickoff: speakKickoff(); break;
      case kPlayTypeOnside: speakOnside(); break;
      case kPlayTypeSquib: speakSquib(); break;
      case kPlayTypeTwoPoint: speakTwoPoint(); break;
      case kPlayTypePlaceKick: speakPlaceKick(); break;
      case kPlayTypePunt: speakPunt(); break;
      case kPlayTypePass:
      case kPlayTypeFakePuntPass:
      case kPlayTypeFakeKickPass:
      case kPlayTypeKillClock: speakPass(); break;
      case kPlayTypeRun:
      case kPlayTypeFakePuntRun:
      case kPlayTypeFakeKickRun: speakRun(); break;
      default: break;
    }
  }
  FlushSpeech();
  ClearRecords();
  // The note holds for one play; left at -1 it could bring a turnover remark into the next.
  possessionNote_ = 0;
}

// ---- penalties -------------------------------------------------------------------------------

void Announcer::speakPenalty() {
  const PlayResult& r = result_;
  // The tests below form one chain, so with several flags set only the first match is spoken.
  // Their order is the order of importance.
  const uint32_t flags = r.penaltyFlags;
  // Only the lowest bit names the side. The field carries other bits too: speakPunt reads a fumble
  // mark from it.
  const int penalised = (int)(r.penaltyTeam & 1);
  const SpokenPlayer player = SpokenFrom(r.penaltyPlayer, penalised);
  // Two orders for the same player: posName gives the position and then the name, namePos the name
  // and then the position with variant 1.
  auto posName = [&](int posVariant) {
    QueuePositionClip(player, posVariant);
    QueuePlayerName(player, 0);
  };
  auto namePos = [&] {
    QueuePlayerName(player, 0);
    QueuePositionClip(player, 1);
  };
  auto penaltyYards = [&](const char* yardsClip) {
    Queue(yardsClip, kTempBank);
    Queue("gst10.wav", kTempBank);
  };
  // The offence's team clip, or the side clip of the penalised team.
  auto offenceClip = [&] {
    if (teamVoice_[offence_])
      QueueFormatted("team%da.wav", teamVoice_[offence_], 0, kNameTwoDigits, kRemainBank);
    else
      QueueSideClip(penalised, 1);
  };
  if (flags & kPenaltyDefensiveHolding) {
    Queue("pt24b.wav", kTempBank);
    posName(1);
    penaltyYards("14g005.wav");
    Queue("r150.wav", kInfoNBank);
  } else if (flags & kPenaltyDefensiveInterference) {
    Queue("pt35b.wav", kTempBank);
    namePos();
    // A distance of 0 leaves the yardage out altogether. Otherwise field units are rounded to
    // yards: 1350 gives 1395 / 90 = 15.
    if (r.penaltyDistance != 0) {
      yards((r.penaltyDistance + 45) / 90);
      Queue("gst10.wav", kTempBank);
    }
    Queue("r150.wav", kInfoNBank);
  } else if (flags & kPenaltyPersonalFoul) {
    Queue("pt41b.wav", kTempBank);
    QueueTeamClip(penalised, "team%da.wav");
    QueuePlayerName(player, 0);
    penaltyYards("14g015.wav");
    // A personal foul can fall on either side, so this clip, which also closes the two defensive
    // fouls above, is left out when the offence is penalised.
    if (penalised != offence_) Queue("r150.wav", kInfoNBank);
  } else if (flags & kPenaltyIllegalBlock) {
    Queue("pt33b.wav", kTempBank);
    const int opposite = actor_.present ? actor_.side ^ 1 : penalised;
    if (teamVoice_[opposite])
      QueueFormatted("team%da.wav", teamVoice_[opposite], 0, kNameTwoDigits, kRemainBank);
    else
      QueueSideClip(penalised, 1);
    QueuePlayerName(player, 0);
    penaltyYards("14g010.wav");
  } else if (flags & kPenaltyFairCatchInterference) {
    Queue("pt32b.wav", kTempBank);
    posName(1);
    penaltyYards("14g015.wav");
  } else if (flags & kPenaltyOffensiveHolding) {
    Queue("pt25b.wav", kTempBank);
    namePos();
    penaltyYards("14g010.wav");
  } else if (flags & (kPenaltyFalseStart | kPenaltyIllegalMotion)) {
    // Both fouls cost the same and are told in the same order, so one branch serves them and only
    // the first clip differs. If both flags are set, the false start wins.
    Queue(flags & kPenaltyFalseStart ? "pt28b.wav" : "pt29b.wav", kTempBank);
    namePos();
    penaltyYards("14g005.wav");
  } else if (flags & (kPenaltyDelayOfGame | kPenaltyIllegalFormation)) {
    Queue(flags & kPenaltyDelayOfGame ? "pt26b.wav" : "pt27b.wav", kTempBank);
    offenceClip();
    penaltyYards("14g005.wav");
  } else if (flags & kPenaltyEncroachment) {
    Queue("pt30b.wav", kTempBank);
    posName(1);
    penaltyYards("14g005.wav");
  } else if (flags & kPenaltyOffsides) {
    // Opens with the same clip as encroachment, but adds the penalised team when it has a voice
    // and uses variant 0 of the position.
    Queue("pt30b.wav", kTempBank);
    if (teamVoice_[penalised]) QueueFormatted("team%da.wav", teamVoice_[penalised], 0, kNameTwoDigits, kRemainBank);
    posName(0);
    penaltyYards("14g005.wav");
  } else if (flags & (kPenaltyTwoForwardPasses | kPenaltyPassAfterCrossing)) {
    Queue(flags & kPenaltyTwoForwardPasses ? "pt38b.wav" : "pt39b.wav", kTempBank);
    posName(1);
    // These two fouls are told without yardage; this clip stands where the others name the yards.
    Queue("lossdn04.wav", kTempBank);
  } else if (flags & (kPenaltyIntentionalGrounding | kPenaltyPassBeyondLine)) {
    const bool grounding = (flags & kPenaltyIntentionalGrounding) != 0;
    Queue(grounding ? "pt40b.wav" : "pt37b.wav", kTempBank);
    posName(1);
    penaltyYards(grounding ? "14g010.wav" : "14g005.wav");
    Queue("lossdn04.wav", kTempBank);
  } else if (flags & (kPenaltyOffensiveInterference | kPenaltyIneligibleReceiver)) {
    const bool interference = (flags & kPenaltyOffensiveInterference) != 0;
    Queue(interference ? "pt34b.wav" : "pt36b.wav", kTempBank);
    posName(1);
    penaltyYards(interference ? "14g010.wav" : "14g005.wav");
  }
}

// ---- kicks ----------------------------------------------------------------------------------

void Announcer::speakKickoff() {
  const PlayResult& r = result_;
  if (r.result & kResultTouchback) {
    // A touchback with yards on the record is passed over in silence.
    if (r.yards != 0) return;
    // The draws are uneven: 0 to 2 take the first wording, 3 and 4 the second, 5 and 6 the third,
    // so the one that names the returner comes up three times in seven.
    const int k = random_.Next() % 7;
    if (k <= 2) {
      Queue("k02.wav", kInfoBank);
      QueuePlayerName(third_, 2);
      Queue("kr10.wav", kInfoBank);
      Queue("tb5.wav", kTempBank);
    } else if (k <= 4) {
      Queue("k07.wav", kInfoBank);
      Queue("tb2.wav", kTempBank);
    } else {
      Queue("pnt01.wav", kInfoNBank);
      Queue("tothe01.wav", kTempBank);
      Queue("gl041.wav", kInfoBank);
      Queue("tb1.wav", kTempBank);
    }
    return;
  }
  if (known(actor_)) QueuePlayerName(actor_, 0);
  Queue("k07.wav", kInfoBank);
  QueuePlayerName(third_, 0);
  static const char* const kFielded[4] = {"kr18.wav", "kr08.wav", "ptr15.wav", "ptr18.wav"};
  const int k = random_.Next() % 4;
  // The bank has to follow the clip: the first two names lie in one, the last two in the other.
  // Reordering the table means changing this test.
  Queue(kFielded[k], k < 2 ? kInfoBank : kInfoNBank);
  // 21 yards is the border for the wording of the return and, further down, for the choice of
  // tackle phrases.
  const bool longReturn = r.yards >= 21;
  // A fumble takes the place of the return's length; it brings its own yards for the recovery.
  if (fumbled_) {
    AnnounceFumble();
  } else if (!longReturn && r.yards == 0) {
    Queue("ng01.wav", kTempBank);
  } else {
    Queue(longReturn ? "k18.wav" : "k17.wav", kInfoBank);
    yards(r.yards);
  }
  if (!kickFumble_) {
    Queue("gst09.wav", kTempBank);
    if (touchdown_) {
      Queue("grt05b.wav", kTempBank);
      QueuePlayerName(third_, 0);
      Queue("f063a.wav", kInfoBank);
    }
  }
  // partner_ is the tackler here and third_ the returner. After a fumble no tackle is told.
  if (partner_.present && !fumbled_) {
    if (!longReturn) {
      // The name's variant follows its place: 0 when the name comes before the phrase, 1 when it
      // comes after. The longer returns below keep to the same rule with four phrases of their
      // own.
      const int t = random_.Next() % 3;
      if (t == 0) {
        QueuePlayerName(partner_, 0);
        Queue("tk21f.wav", kInfoNBank);
      } else {
        Queue(t == 1 ? "r064.wav" : "tk07b.wav", kInfoNBank);
        QueuePlayerName(partner_, 1);
      }
    } else {
      const int t = random_.Next() % 4;
      if (t == 1) {
        QueuePlayerName(partner_, 0);
        Queue("tk01f.wav", kInfoNBank);
      } else {
        if (t == 0)
          Queue("r140.wav", kInfoNBank);
        else
          Queue(t == 2 ? "kr20.wav" : "kr21.wav", kInfoBank);
        QueuePlayerName(partner_, 1);
      }
    }
  }
}

void Announcer::speakOnside() {
  const PlayResult& r = result_;
  const int s = first_.side;
  const int t = teamVoice_[s], u = teamVoice_[s ^ 1];
  // One draw serves the whole sentence: bit 1 picks the opening clip here and bit 0 the ending
  // further down, so the two choices are independent.
  const int rnd = random_.Next();
  if (t)
    QueueFormatted("city%da.wav", t, 0, kNameTwoDigits, kRemainBank);
  else
    QueueSideClip(s, 1);
  Queue("with01.wav", kTempBank);
  Queue(rnd & 2 ? "b045a.wav" : "k11.wav", kInfoBank);
  const bool outOfBounds = (r.result & kResultOutOfBounds) != 0;
  if (!(r.result & kResultKickersRecovered)) {
    // Without the kicking side's recovery the ball belongs to the other side, s ^ 1. If it went
    // out and no one had fielded it, there is no player to name and the one clip below says it
    // all.
    if (!outOfBounds || third_.present) {
      if (u && third_.present)
        QueueFormatted("team%da.wav", u, 0, kNameTwoDigits, kRemainBank);
      else
        QueueSideClip(s ^ 1, 1);
      QueuePlayerName(third_.present ? third_ : second_, 0);
    } else {
      Queue("ob01.wav", kTempBank);
    }
    if (!outOfBounds && (rnd & 1)) {
      Queue("k15.wav", kInfoBank);
    } else if (outOfBounds && third_.present) {
      Queue("kr08.wav", kInfoBank);
      Queue("ob10.wav", kTempBank);
    }
  } else {
    // The recovering player is partner_ when there is one, otherwise second_. The team clip needs
    // both a voice and that player; without either, the side clip takes over.
    if (t && partner_.present) {
      QueueFormatted("team%da.wav", t, 0, kNameTwoDigits, kRemainBank);
      QueuePlayerName(partner_, 0);
    } else {
      QueueSideClip(s, 2);
      QueuePlayerName(partner_.present ? partner_ : second_, 0);
    }
    Queue(rnd & 1 ? "f036a.wav" : "f095a.wav", kInfoBank);
  }
}

void Announcer::speakSquib() {
  const PlayResult& r = result_;
  const int s = actor_.side;
  if (teamVoice_[s])
    QueueFormatted("city%da.wav", teamVoice_[s], 0, kNameTwoDigits, kRemainBank);
  else
    QueueSideClip(s, 1);
  Queue("with01.wav", kTempBank);
  Queue("b046a.wav", kInfoBank);
  QueuePlayerName(third_, 0);
  static const char* const kFielded[4] = {"kr05.wav", "kr06.wav", "kr08.wav", "kr18.wav"};
  Queue(kFielded[random_.Next() % 4], kInfoBank);
  if (fumbled_)
    AnnounceFumble();
  else if (!kickFumble_)
    Queue(r.yards < 21 ? "k17.wav" : "k18.wav", kInfoBank);
  // A fumble on the return still gets the return's length here; a fumbled kick does not.
  if (!kickFumble_) yards(r.yards);
  if (partner_.present && !fumbled_) {
    const int t = random_.Next() % 3;
    if (t == 0) {
      QueuePlayerName(partner_, 0);
      Queue("tk21f.wav", kInfoNBank);
    } else {
      Queue(t == 1 ? "r064.wav" : "tk07b.wav", kInfoNBank);
      QueuePlayerName(partner_, 1);
    }
  }
}

void Announcer::speakTwoPoint() {
  const PlayResult& r = result_;
  const int s = actor_.side;
  const bool failed = (r.result & kResultTryFailed) != 0;
  // Without a voice for the team a failed try is told from the attacking side, with a clip for
  // each side; with one, the defending team is named for the stop.
  if (!teamVoice_[s]) {
    QueueSideClip(s, 1);
    Queue("at36f.wav", kInfoBank);
    if (failed)
      Queue(s ? "at38.wav" : "at39.wav", kInfoBank);
    else
      Queue("at46.wav", kInfoBank);
  } else {
    QueueFormatted("team%da.wav", teamVoice_[s], 0, kNameTwoDigits, kRemainBank);
    Queue("at36f.wav", kInfoBank);
    if (failed) {
      QueueTeamClip(s ^ 1, "team%da.wav");
      Queue("at42f.wav", kInfoBank);
    } else {
      Queue("at46.wav", kInfoBank);
    }
  }
}

void Announcer::speakPlaceKick() {
  const PlayResult& r = result_;
  // A try after a touchdown and a field goal mark a block with different bits, so the situation
  // decides which one to read.
  const bool blocked = situation_.tryAttempt ? (r.result & kResultTryKickBlocked) != 0 : (r.result & kResultKickBlocked) != 0;
  // Only a blocked kick is told here; a good or missed one queues nothing.
  if (!blocked) return;
  Queue("b011a.wav", kInfoBank);
  QueuePlayerName(second_, 1);
}

void Announcer::speakPunt() {
  const PlayResult& r = result_;
  // Most choices on a punt come from this one draw: bit 0 for the pairs of wordings and the
  // remainder by 4 for a fair catch. Only a blocked punt draws again.
  const int rnd = random_.Next();
  // The penalty field can carry this mark because a play with a called penalty never gets here.
  // The punter's own fumble is told before the kick, one by the returner after the catch.
  const bool punterFumbled = fumbled_ && (r.penaltyTeam & kFumblePunter);
  if (punterFumbled) AnnounceFumble();
  // A fumble is narrated once.
  const bool fumbleLeft = fumbled_ && !punterFumbled;
  Queue("pnt03.wav", kInfoNBank);
  QueuePlayerName(actor_, 1);
  auto kickLength = [&](int n) {
    char name[100];
    if (FormatClipName(name, sizeof name, "15g0%d.wav", n, 0, kNameTwoDigits) == 0) nextInNegativeBank_ = true;
    Queue(name, name[0] == '1' ? kTempBank : kNegativeBank);
  };

  if (r.result & kResultPuntBlocked) {
    static const char* const kBlocked[3] = {"b011a.wav", "b010a.wav", "b019a.wav"};
    Queue(kBlocked[random_.Next() % 3], kInfoBank);
    if (teamVoice_[second_.side]) QueuePlayerName(second_, 1);
    // The recovery is left out unless both the jersey and the position of the player are known.
    if (recoverer_.jersey > 0 && recoverer_.positionCode != 0) {
      if (teamVoice_[recoverer_.side])
        QueueFormatted("team%da.wav", teamVoice_[recoverer_.side], 0, kNameTwoDigits, kRemainBank);
      else
        QueueSideClip(recoverer_.side, 2);
      QueuePlayerName(recoverer_, 0);
      Queue("r129.wav", kInfoNBank);
    }
    return;
  }
  const bool outOrBack = (r.result & (kResultOutOfBounds | kResultTouchback)) != 0;
  // Yards on the record mean that the ball was returned before it went out, so such a punt is told
  // as a return and not by where it ended.
  if (!outOrBack || r.yards != 0) {
    if (!(r.result & kResultFairCatch)) {
      // No returner, but a touched ball and a partner_: he is named as the man at the ball, and no
      // return follows.
      if (partner_.present && !third_.present && (r.result & kResultPuntTouched)) {
        kickLength(r.kickYards);
        Queue("gst02.wav", kTempBank);
        QueuePlayerName(partner_, 0);
        Queue(rnd & 1 ? "db01.wav" : "db02.wav", kTempBank);
      } else if (!partner_.present && !third_.present) {
        kickLength(std::abs(r.kickYards));
        Queue("gst02.wav", kTempBank);
        if (rnd & 1) {
          Queue("r162.wav", kInfoNBank);
        } else {
          Queue("r067.wav", kInfoNBank);
          Queue("r068.wav", kInfoNBank);
        }
        spot();
      } else {
        yards(std::abs(r.kickYards));
        Queue("gst02.wav", kTempBank);
        QueuePlayerName(third_, 0);
        // The second wording needs an odd draw and at least 4 yards. The extra clip of the first
        // starts above 5, so an even draw with 5 yards gets the plain phrase alone.
        if (!(rnd & 1) || r.yards < 4) {
          Queue("f036a.wav", kInfoBank);
          if (r.yards > 5) Queue("ptr12.wav", kInfoNBank);
        } else {
          Queue("f082a.wav", kInfoBank);
        }
        if (fumbleLeft) {
          AnnounceFumble();
        } else if (r.yards < 0) {
          loss(-r.yards);
          Queue("gst07.wav", kTempBank);
        } else if (r.yards == 0) {
          Queue(rnd & 1 ? "PTR13.wav" : "PTR14.wav", kInfoNBank);
        } else {
          yards(r.yards);
          Queue("gst07.wav", kTempBank);
          if (touchdown_) Queue("td10.wav", kTempBank);
        }
      }
    } else if (third_.present && r.yards == 0) {
      if (fumbleLeft) AnnounceFumble();
      // 0 and 1 put the name first and a closing phrase after it, 2 and 3 the phrase first and
      // then the name with variant 1.
      const int k = rnd % 4;
      kickLength(r.kickYards);
      Queue("gst02.wav", kTempBank);
      if (!fumbled_) {
        if (k <= 1) {
          QueuePlayerName(third_, 2);
        } else {
          Queue(k == 2 ? "f060a.wav" : "f061a.wav", kInfoBank);
          QueuePlayerName(third_, 1);
        }
        if (k == 0) Queue("r100.wav", kInfoNBank);
        if (k == 1) Queue("f081a.wav", kInfoBank);
      }
    } else if (!partner_.present && !third_.present && !fumbled_) {
      Queue("r067.wav", kInfoNBank);
      Queue("r068.wav", kInfoNBank);
      spot();
    }
    return;
  }
  // Only punts without a return are left here. Out of bounds gives the spot as well; a touchback
  // has no spot worth telling. Both close with the length of the kick.
  if (r.result & kResultOutOfBounds) {
    Queue("ob25.wav", kTempBank);
    spot();
  } else {
    Queue(rnd & 1 ? "tb2.wav" : "tb4.wav", kTempBank);
  }
  yards(r.kickYards);
  Queue("gst02.wav", kTempBank);
}

// ---- passes -----------------------------------------------------------------------------------

void Announcer::speakPass() {
  const PlayResult& r = result_;
  // The parts of this function are separate tests and not a chain: a play can pass through
  // several, in this order. Only the incompletion returns early.
  if (r.playType == kPlayTypeKillClock) {
    Queue("pa01.wav", kInfoNBank);
    QueuePlayerName(actor_, 0);
    Queue("qd15.wav", kInfoNBank);
    Queue("r145.wav", kInfoNBank);
  }
  if (r.detail & kDetailSack) {
    static const char* const kSacks[3] = {"f016a.wav", "f017a.wav", "f021a.wav"};
    const int k = random_.Next() % 5;
    Queue(kSacks[k % 3], kInfoBank);
    // Runs against k, so the opening clip and the way of naming are tied together: k = 0 gives
    // f016a with j = 4, the name at once and f079a after it; k = 4 gives f017a with j = 0 and r050
    // before the name.
    const int j = 4 - k;
    if (j == 2) {
      Queue("b031a.wav", kInfoBank);
      QueuePlayerName(third_, 1);
    } else if (j <= 1) {
      Queue(j == 0 ? "r050.wav" : "r139.wav", kInfoNBank);
      QueuePlayerName(third_, 1);
    } else {
      QueuePlayerName(third_, 0);
    }
    QueuePositionClip(third_, 1);
    // A safety replaces the closing clip that j would have chosen.
    if (r.result & kResultSafety) {
      Queue("f079a.wav", kInfoBank);
      Queue("A_01.wav", kTempBank);
      Queue("gl135.wav", kInfoBank);
    } else if (j >= 3) {
      Queue(j == 3 ? "f078a.wav" : "f079a.wav", kInfoBank);
    }
    if (fumbled_) {
      AnnounceFumble();
    } else {
      // The loss in field units.
      loss((std::abs(r.yards) + 45) / 90);
      if (possessionNote_ == -1) Queue("b042a.wav", kInfoBank);
    }
  }
  if (r.detail & kDetailInterception) {
    static const char* const kPicked[3] = {"r094.wav", "b034a.wav", "b035a.wav"};
    const int k = random_.Next() % 3;
    Queue("f028a.wav", kInfoBank);
    Queue("qa017.wav", kInfoNBank);
    Queue(kPicked[k], k == 0 ? kInfoNBank : kInfoBank);
    QueuePlayerName(second_, 1);
    QueuePositionClip(second_, 1);
    if (fumbled_) {
      AnnounceFumble();
    } else if (r.yards == 0) {
      Queue("ptr13.wav", kInfoNBank);
    } else if (r.yards < 0) {
      Queue("ptr10.wav", kInfoNBank);
      loss(-r.yards);
    } else {
      yards(r.yards);
      Queue("gst04.wav", kTempBank);
      if (touchdown_) Queue("td10.wav", kTempBank);
    }
  }
  // An interception may carry the incomplete mark too; it has been told above and must not be
  // called a miss as well.
  if ((r.detail & kDetailIncomplete) && !(r.detail & kDetailInterception)) {
    int k = random_.Next() % 7;
    if (!(r.detail & kDetailKnockedDown)) {
      // A miss without a defender draws a second time and drops the first number. Taking out one
      // of the draws would shift the choices that follow.
      k = random_.Next() % 7;
      static const char* const kMissed[7] = {"b050a.wav", "r011.wav", "r011.wav", "r036.wav",
                                             "r090.wav",  "r090.wav", "r090.wav"};
      Queue(kMissed[k], k == 0 ? kInfoBank : kInfoNBank);
      QueuePlayerName(partner_, 2);
      // With k at 5 or 6, or an unknown receiver, the sentence ends at the name. Otherwise three
      // positions get a clip of their own before r046, and 128 gets a single clip in place of
      // both.
      if (known(partner_) && k < 5) {
        switch (partner_.positionCode) {
          case 66: Queue("fp05.wav", kInfoBank); Queue("r046.wav", kInfoNBank); break;
          case 65: Queue("fp06.wav", kInfoBank); Queue("r046.wav", kInfoNBank); break;
          case 129: Queue("fp14.wav", kInfoBank); Queue("r046.wav", kInfoNBank); break;
          case 128: Queue("gl191.wav", kInfoBank); break;
          default: Queue("r046.wav", kInfoNBank); break;
        }
      }
    } else {
      if (third_.positionCode == 257 || third_.positionCode == 258)
        Queue(k % 2 == 0 ? "f104a.wav" : "r069.wav", k % 2 == 0 ? kInfoBank : kInfoNBank);
      else
        Queue("r033.wav", kInfoNBank);
      QueuePlayerName(third_, 1);
      if (known(third_)) QueuePositionClip(third_, 1);
    }
    if (possessionNote_ == -1) {
      if (k % 2 == 0)
        Queue("an3.wav", kTempBank);
      else
        Queue("b042a.wav", kInfoBank);
    }
    return;
  }
  if (r.detail & kDetailCompletion) {
    static const char* const kCatch[14] = {"r024.wav", "f057a.wav", "f103a.wav", "f100a.wav", "b007a.wav",
                                           "b008a.wav", "b030a.wav", "b032a.wav", "r004.wav",  "r015.wav",
                                           "r020.wav",  "r026.wav",  "r038.wav",  "r039.wav"};
    // Goes with the order of kCatch: entry 0 and those from 8 on lie in the second bank. A clip
    // moved within the table needs this test changed with it.
    auto catchBank = [](int k) { return k == 0 || k >= 8 ? kInfoNBank : kInfoBank; };
    int k = random_.Next() % 14;
    const bool turnedOver = possessionNote_ == -1;
    if (!shortGain_) {
      // From 4 up the catch phrase comes before the receiver; below 4 it is held back until after
      // his name. So k also settles the order of the sentence.
      if (k >= 4) Queue(kCatch[k], catchBank(k));
    } else if (!touchdown_) {
      if (turnedOver) {
        static const char* const kShortTurned[4] = {"f100a.wav", "b007a.wav", "b008a.wav", "b030a.wav"};
        // Brings k below 4, so the name that follows takes variant 0 unless the ball was fumbled.
        k %= 4;
        Queue(kShortTurned[k], kInfoBank);
      } else {
        Queue(k % 2 ? "r023.wav" : "r003.wav", kInfoNBank);
      }
    }
    // The catch is credited to the fumbler when the ball came loose.
    const SpokenPlayer& receiver = fumbled_ ? first_ : partner_;
    QueuePlayerName(receiver, fumbled_ || k >= 4 ? 1 : 0);
    QueuePositionClip(receiver, 1);
    auto touchdownCall = [&] {
      if (random_.Next() & 1)
        Queue("r088.wav", kInfoNBank);
      else
        Queue("f063a.wav", kInfoBank);
    };
    if (touchdown_) touchdownCall();
    // A short gain has had its phrase already, and a turnover gets its own remark further down, so
    // neither takes the held-back phrase.
    if (k < 4 && !shortGain_ && !turnedOver) {
      Queue(kCatch[k], catchBank(k));
      if (touchdown_) touchdownCall();
    }
    // Starts as the catch's own number and is overwritten when the yardage makes a choice of its
    // own. On a loss, or a gain above 40, it stays k and the remark goes by that.
    int choice = k;
    speakYardage(true, 0, &choice);
    speakPossessionRemark(choice);
    if (!touchdown_ && !fumbled_) AnnounceTackler(third_);
  }
}

// ---- runs -------------------------------------------------------------------------------------

void Announcer::speakRun() {
  const PlayResult& r = result_;
  const SpokenPlayer& runner = partner_;
  const bool runnerKnown = known(runner);
  const bool runnerQb = runner.positionCode == kQuarterback;
  const bool firstQb = first_.positionCode == kQuarterback;
  // Kept in a member because speakYardage uses the same number for a run without gain. The
  // remainders by 6, 5 and 8 below all come from this draw.
  firstDraw_ = random_.Next();
  const int k = firstDraw_ % 6;
  // Without a voice for the team with the ball only the runner's position is given, and no name.
  if (!ballTeam_) {
    if (!fumbled_ && runnerKnown && !runnerQb) QueuePositionClip(runner, 2);
  } else if (k <= 2 && runnerKnown) {
    runnersPhrase(runner.positionCode, 2);
    if (fumbled_)
      QueuePlayerName(first_, 0);
    else if (!runnerQb)
      QueuePlayerName(runner, 0);
  } else if (k <= 4 && runnerKnown) {
    // After a fumble the sentence is about the man who lost the ball, first_, and not about the
    // runner on record.
    const SpokenPlayer& named = fumbled_ ? first_ : runner;
    if (named.positionCode != kQuarterback) QueuePlayerName(named, 2);
    runnersPhrase(named.positionCode, 1);
  } else if (k == 5 && runnerKnown) {
    const SpokenPlayer& named = fumbled_ ? first_ : runner;
    if (named.positionCode != kQuarterback) QueuePlayerName(named, 2);
  } else if (!runnerKnown && fumbled_ && !firstQb) {
    QueuePlayerName(first_, 2);
  }
  // The quarterback was left unnamed above and gets this pair of clips instead. With a draw of 13
  // it is fp01.wav for the odd number, and from 2 yards on entry 13 % 8 = 5, f023a.wav.
  if ((!fumbled_ && runnerKnown && runnerQb) || (fumbled_ && firstQb)) {
    Queue(firstDraw_ & 1 ? "fp01.wav" : "fp02.wav", kInfoBank);
    if (r.yards < 2) {
      static const char* const kShort[5] = {"f035a.wav", "b049a.wav", "f021a.wav", "f028a.wav", "b032a.wav"};
      Queue(kShort[firstDraw_ % 5], kInfoBank);
    } else {
      static const char* const kLong[8] = {"r002.wav", "r036.wav", "b047a.wav", "b049a.wav",
                                           "f033a.wav", "f023a.wav", "b002a.wav", "f035a.wav"};
      Queue(kLong[firstDraw_ % 8], firstDraw_ % 8 < 2 ? kInfoNBank : kInfoBank);
    }
  }
  // Only there to fill the parameter: speakYardage writes it for catches alone, and the remark of
  // a run goes by the draw itself.
  int choice = firstDraw_;
  speakYardage(false, firstDraw_ % 8, &choice);
  speakPossessionRemark(firstDraw_);
  if (!fumbled_) AnnounceTackler(third_);
  if (touchdown_ && !fumbled_) Queue("f063a.wav", kInfoBank);
}

// The run's lead-in by the runner's position: the "tp" (variant 2) or
// "fp" (variant 1) clip of a halfback or a fullback, or of a receiver on
// the reverse with its phrase; nothing for the others.
void Announcer::runnersPhrase(int32_t positionCode, int variant) {
  if (positionCode != 66 && positionCode != 65 && positionCode != 128) return;
  QueuePositionClip(positionCode, variant);
  if (positionCode == 128) Queue("t024a.wav", kInfoNBank);
}

// The gain of a run or a catch. choice gets the last choice made, which the
// possession remark of a catch goes by.
void Announcer::speakYardage(bool catchPlay, int runK, int* choice) {
  const int n = result_.yards;
  if (fumbled_) {
    AnnounceFumble();
    return;
  }
  if (n == 0) {
    static const char* const kNoGain[5] = {"r006.wav", "r008.wav", "r075.wav", "r156.wav", "b038a.wav"};
    // A catch draws afresh and passes the number on for the remark; a run reuses its first draw,
    // so its wording hangs together with its opening.
    const int k = (catchPlay ? random_.Next() : firstDraw_) % 5;
    Queue(kNoGain[k], k == 4 ? kInfoBank : kInfoNBank);
    if (catchPlay) *choice = k;
    return;
  }
  if (n < 0) {
    loss(-n);
    return;
  }
  static const char* const kGains[8] = {"1g%d.wav", "7g%d.wav", "2g%d.wav", "6g%d.wav",
                                        "9g%d.wav", "10g%d.wav", "8g%d.wav", "13g%d.wav"};
  if (n <= 40) {
    int k;
    if (catchPlay) {
      k = random_.Next() % 7;
      // From 2 yards up a catch keeps to the even entries, with the odd draws moved to 6: 12 yards
      // and k = 3 give 8g12.wav. At exactly 1 yard the odd ones are allowed and 6 is the one
      // avoided, which becomes 5.
      if (n >= 2 && (k & 1)) k = 6;
      if (n >= 31) k = 6;
      if (n == 1 && k == 6) k = 5;
      *choice = k;
    } else {
      // Entry 7 belongs to runs and takes the place of 6. It also replaces the first three from 31
      // yards on: 35 yards with runK 1 gives 13g35.wav.
      k = runK == 6 ? 7 : runK;
      if (n >= 31 && k <= 2) k = 7;
    }
    QueueFormatted(kGains[k], n, 0, kNameTwoDigits, kNegativeBank);
    return;
  }
  const int runChoice = runK == 6 ? 7 : runK;
  if (n <= 60) {
    // From 41 to 60 yards the number alone follows a lead-in clip for every catch and for the odd
    // choices of a run, which include a 6 turned into 7.
    if (catchPlay || (runChoice & 1)) {
      Queue("andhegot.wav", kInfoBank);
      QueueFormatted("%da.wav", n, 0, kNameTwoDigits, kDownBank);
    } else {
      QueueFormatted("13g%d.wav", n, 0, kNameTwoDigits, kNegativeBank);
    }
    return;
  }
  if (catchPlay) {
    QueueFormatted("dy%d.wav", n, 0, kNameTwoDigits, kNegativeBank);
    Queue("r079.wav", kInfoNBank);
  } else {
    QueueFormatted("13g%d.wav", n, 0, kNameTwoDigits, kNegativeBank);
  }
}

void Announcer::speakPossessionRemark(int choice) {
  // Speaks only when the ball went over for lack of distance; after a fumble that remark would
  // contradict the recovery just told.
  if (possessionNote_ != -1 || fumbled_) return;
  const uint32_t kind = result_.playType;
  if (kind == kPlayTypeFakePuntRun || kind == kPlayTypeFakePuntPass)
    Queue("an1.wav", kTempBank);
  else if (choice & 1)
    Queue("b042a.wav", kInfoBank);
  else
    Queue("an3.wav", kTempBank);
}

// ---- the tackle and the fumble -----------------------------------------------------------------

void Announcer::AnnounceTackler(const SpokenPlayer& tackler) {
  if (!known(tackler)) return;
  static const struct {
    const char* name;
    int bank;
  } kPhrases[12] = {
      {"f073a.wav", kInfoBank},  {"tk09b.wav", kInfoNBank}, {"f074a.wav", kInfoBank},  {"tk30b.wav", kInfoNBank},
      {"tk04f.wav", kInfoNBank}, {"tk07b.wav", kInfoNBank}, {"f077a.wav", kInfoBank},  {"b039a.wav", kInfoBank},
      {"f080a.wav", kInfoBank},  {"tk02b.wav", kInfoNBank}, {"tk08f.wav", kInfoNBank}, {"b015a.wav", kInfoBank},
  };
  // The twelve phrases are three groups of four. Style 1 takes 4 to 7; style 0 takes 8 to 11 up to
  // a gain of 5 yards, losses included; the rest stay at 0 to 3. Style 1 with a draw of 2 gives 6,
  // f077a.wav.
  int p = random_.Next() % 4;
  if (tackler.style == 1) p += 4;
  if (tackler.style == 0 && result_.yards <= 5) p += 8;
  const bool turnedOver = possessionNote_ == -1;
  // Odd entries are spoken before the tackler's name and even ones after it, so the table's order
  // must keep that pairing. On a turnover the remark takes the leading place, and an odd phrase is
  // dropped.
  if ((p & 1) || turnedOver) {
    if (turnedOver)
      Queue("b042a.wav", kInfoBank);
    else
      Queue(kPhrases[p].name, kPhrases[p].bank);
  }
  QueuePlayerName(tackler, p % 2);
  QueuePositionClip(tackler, 1);
  if (!(p & 1)) Queue(kPhrases[p].name, kPhrases[p].bank);
}

void Announcer::AnnounceFumble() {
  const PlayResult& r = result_;
  const SpokenPlayer& f = first_;
  const SpokenPlayer& g = second_;
  char name[100];
  std::snprintf(name, sizeof name, "99f%02d.wav", f.jersey);
  Queue(name, kRemainBank);
  Queue("r128.wav", kInfoNBank);
  const int n = r.returnYards;
  // The touchdown clip sits in here, so a caller that skips this also skips the touchdown. The
  // first two cases below do so when the ball was not advanced.
  auto recoveryYards = [&] {
    if (n > 0) {
      yards(n);
      Queue("gst04.wav", kTempBank);
    } else if (n < 0) {
      loss(-n);
    }
    if (touchdown_) Queue("td10.wav", kTempBank);
  };
  // Jersey and side together tell that the fumbler got his own ball back; the jersey alone could
  // belong to an opponent.
  if (g.jersey > 0 && g.jersey == f.jersey && g.side == f.side) {
    QueuePlayerName(g, 0);
    Queue("r130.wav", kInfoNBank);
    if (n != 0) recoveryYards();
  } else if (g.jersey > 0 && g.side == f.side) {
    QueuePlayerName(g, 0);
    Queue("f097a.wav", kInfoBank);
    if (n != 0) recoveryYards();
  } else if (g.jersey > 0) {
    // The other side has the ball, so the team is named first. The side clip steps in when there
    // is no voice or the position is unknown.
    if (teamVoice_[g.side] && g.positionCode != 0)
      QueueFormatted("team%da.wav", teamVoice_[g.side], 0, kNameTwoDigits, kRemainBank);
    else
      QueueSideClip(g.side, 1);
    // Without a team number the player is not named, and one clip covers the recovery.
    if (g.teamNumber <= 0) {
      Queue("fmb02.wav", kInfoBank);
    } else {
      QueuePlayerName(g, 0);
      Queue("f097a.wav", kInfoBank);
    }
    // Called even with 0 yards, unlike the cases above, so an opponent's recovery for a touchdown
    // is announced without a return.
    recoveryYards();
  } else if (r.result & kResultOutOfBounds) {
    Queue("ob08.wav", kTempBank);
  }
}
