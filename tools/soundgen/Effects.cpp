/*
 * Holds the list of every effect with the recipe that makes it, and turns each entry into finished
 * WAV files. effectTable builds the list once, from recipe functions declared elsewhere.
 * effectFiles names each variant's file, and writeEffect runs the recipe once per variant with a
 * random stream seeded from the effect name and variant index. Each result goes through finish,
 * which removes DC and then either fades and levels a one-shot or cuts a loop to length with a
 * seam crossfade. Stereo recipes are finished one side at a time and then levelled together before
 * writing.
 */
#include "Effects.h"

#include "AudioFile.h"
#include "EffectsRecipes.h"

#include <algorithm>
#include <iostream>

namespace sg
{
namespace
{
// Short aliases keep each table row below on one line: O marks a one-shot, L a noise loop and T a
// tone loop.
const EffectKind O = EffectKind::OneShot;
const EffectKind L = EffectKind::Loop;
const EffectKind T = EffectKind::ToneLoop;

// A mono one-shot. loopSeconds stays 0 because finish never reads it for OneShot, and the stereo
// pointer is null so writeEffect takes the mono path.
Effect one(const char* name, int variants, Mono (*f)(Rng&, int))
{
    return Effect{name, variants, O, 0.0f, f, nullptr};
}
// A mono loop always has one variant. seconds is the loop length after the seam crossfade, so the
// recipe has to render a longer take to fade from.
Effect loop(const char* name, EffectKind kind, float seconds, Mono (*f)(Rng&, int))
{
    return Effect{name, 1, kind, seconds, f, nullptr};
}
// Same as loop, but for a recipe that returns two channels. mono is left null, and writeEffect
// uses that to pick the stereo path.
Effect stereoLoop(const char* name, EffectKind kind, float seconds, Stereo (*f)(Rng&, int))
{
    return Effect{name, 1, kind, seconds, nullptr, f};
}

// One-shots peak at -3 dBFS, loops at -6 dBFS (they play under everything).
const float kOneShotPeakDb = -3.0f;
const float kLoopPeakDb = -6.0f;

// DC removal comes before any fade or seam so an offset is not baked into the start, end or loop
// point. Levelling comes last so it measures the final shape.
void finish(Mono& m, const Effect& e)
{
    removeDc(m);
    if (e.kind == O)
    {
        // A millisecond ramp keeps the attack sharp without a click; the
        // tail always ends in silence.
        fadeIn(m, 0.001f);
        fadeOut(m, 0.012f);
        normalize(m, kOneShotPeakDb);
    }
    else
    {
        // The take is cut to the loop length; for example, 2.0 s is 88200 samples out of a 2.25 s
        // render. Loop entries get the equal-power seam and ToneLoop entries get the linear one.
        m = crossfadeLoop(m, samplesFor(e.loopSeconds), e.kind == L);
        normalize(m, kLoopPeakDb);
    }
}
} // namespace

const std::vector<Effect>& effectTable()
{
    // Built on the first call and kept for the program's life; callers iterate the rows in this
    // order.
    static const std::vector<Effect> table = {
        // the player's ship and weapons
        stereoLoop("ownship_thrust_stereo", L, 2.0f, ownshipThrust),
        stereoLoop("ownship_shield_stereo", T, 2.0f, ownshipShield),
        one("ownship_shield_hit", 2, ownshipShieldHit),
        one("ownship_damage", 2, ownshipDamage),
        one("ownship_hit", 3, ownshipHit),
        one("ownship_landing_gear", 2, ownshipLandingGear),
        one("spark", 3, spark),
        one("ionbolt_shoot", 3, ionboltShoot),
        one("thermite_shoot", 2, thermiteShoot),
        one("missile_shoot", 1, missileShoot),
        loop("missile_thrust", L, 1.5f, missileThrust),
        one("hit", 3, hit),
        one("weapon_empty", 1, weaponEmpty),
        one("change_weapon", 1, changeWeapon),
        loop("deathray", T, 1.5f, deathray),
        // pickups, score and announcements
        one("earn_weapon", 1, earnWeapon),
        one("earn_powerup", 1, earnPowerup),
        one("earn_shield", 1, earnShield),
        one("earn_repair", 1, earnRepair),
        one("earn_ship", 1, earnShip),
        one("give_ship", 1, giveShip),
        one("token_appear", 1, tokenAppear),
        one("token_vanish", 1, tokenVanish),
        one("score_multiplier_up_2", 1, scoreUp2),
        one("score_multiplier_up_3", 1, scoreUp3),
        one("score_multiplier_up_4", 1, scoreUp4),
        one("score_multiplier_down_3", 1, scoreDown3),
        one("score_multiplier_down_2", 1, scoreDown2),
        one("score_multiplier_down_1", 1, scoreDown1),
        one("info_ionbolt", 1, infoIonbolt),
        one("info_thermite", 1, infoThermite),
        one("info_lightning", 1, infoLightning),
        one("info_slug", 1, infoSlug),
        one("info_deathray", 1, infoDeathray),
        one("info_missile", 1, infoMissile),
        one("info_defender", 1, infoDefender),
        one("info_ionstorm", 1, infoIonstorm),
        one("info_wmd", 1, infoWmd),
        one("info_teslarazer", 1, infoTeslarazer),
        one("level_end", 1, levelEnd),
        one("tutorial_info", 1, tutorialInfo),
        // explosions and fire
        one("boom", 3, boom),
        one("boom_ambient", 2, boomAmbient),
        one("spark_alien", 3, sparkAlien),
        loop("burn_plasma", L, 1.5f, burnPlasma),
        loop("burn_human", L, 1.5f, burnHuman),
        loop("burn_wreckage", L, 2.0f, burnWreckage),
        loop("burn_bug", L, 1.5f, burnBug),
        loop("burn_wood", L, 1.5f, burnWood),
        one("spit_hit", 1, spitHit),
        // enemies
        one("xenoblast_shoot", 2, xenoblastShoot),
        one("xenoblast_hit", 2, xenoblastHit),
        one("seeker_shoot", 1, seekerShoot),
        one("thumper_step", 2, thumperStep),
        one("firebug_step", 1, firebugStep),
        // world objects
        loop("force_field", T, 2.0f, forceField),
        one("force_field_activate", 1, forceFieldActivate),
        one("force_field_deactivate", 1, forceFieldDeactivate),
        one("force_field_activate_slow", 1, forceFieldActivateSlow),
        one("human_splat", 1, humanSplat),
        one("ignite_human", 1, igniteHuman),
        one("human_scream", 1, humanScream),
        loop("human_fall", L, 2.0f, humanFall),
        one("human_step", 2, humanStep),
        one("rescue", 1, rescue),
        one("flare_shoot", 1, flareShoot),
        loop("burn_flare", L, 1.5f, burnFlare),
        one("togglehuman", 1, toggleHuman),
        loop("conveyor_beam_streamer", T, 2.0f, conveyorStreamer),
        // menus
        one("screen_push", 1, screenPush),
        one("screen_pop", 1, screenPop),
        one("widget_select", 1, widgetSelect),
        one("widget_click", 1, widgetClick),
        one("widget_flip_left", 1, widgetFlipLeft),
        one("widget_flip_right", 1, widgetFlipRight),
        one("tutorial_bad", 1, tutorialBad),
        // level scripts
        one("door_move", 1, doorMove),
        one("door_stop", 1, doorStop),
        one("alarm", 1, alarm),
    };
    return table;
}

std::vector<std::string> effectFiles(const Effect& effect)
{
    std::vector<std::string> files;
    // A single variant gets a bare name, and several get 1-based suffixes, so boom with 3 variants
    // writes snd/boom_1.wav to snd/boom_3.wav.
    if (effect.variants == 1)
    {
        files.push_back(std::string("snd/") + effect.name + ".wav");
        return files;
    }
    for (int v = 1; v <= effect.variants; ++v)
        files.push_back(std::string("snd/") + effect.name + "_" + std::to_string(v) + ".wav");
    return files;
}

bool writeEffect(const Effect& effect, const std::string& dataDir)
{
    const std::vector<std::string> files = effectFiles(effect);
    // v is 0-based for the seed, the recipe argument and the file list alike, so variant 0 is
    // written to the _1 file.
    for (int v = 0; v < effect.variants; ++v)
    {
        // Salting the name's seed with the variant index gives each variant its own stream, and
        // every run produces the same samples.
        Rng rng(seedFrom(effect.name, static_cast<uint64_t>(v)));
        const std::string path = dataDir + "/" + files[static_cast<size_t>(v)];
        bool ok;
        if (effect.stereo)
        {
            Stereo s = effect.stereo(rng, v);
            finish(s.l, effect);
            // Each side is finished on its own first; the joint normalize below then sets one gain
            // for both.
            finish(s.r, effect);
            // Both sides share one level so the image stays centred.
            normalize(s, effect.kind == O ? kOneShotPeakDb : kLoopPeakDb);
            ok = writeWav(path, s);
        }
        else
        {
            Mono m = effect.mono(rng, v);
            finish(m, effect);
            ok = writeWav(path, m);
        }
        // The first failed write stops the run, and nothing here removes files already written for
        // earlier variants.
        if (!ok)
        {
            std::cerr << "soundgen: cannot write " << path << std::endl;
            return false;
        }
    }
    return true;
}
} // namespace sg
