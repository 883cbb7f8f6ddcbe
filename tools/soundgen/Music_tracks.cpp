// The compositions: two calm ones (menu and game over), an interlude for the
// level ends, and three driving level tracks built on one groove engine.
#include "Music.h"
#include "MusicLocal.h"

#include <algorithm>

namespace sg
{
namespace
{
// --- calm pieces: pads, a sub line and sparse bells in a long reverb

struct AmbientPiece
{
    float bpm;
    uint64_t seed;
    std::vector<Chord> chords;  // one per `barsPerChord` bars
    int barsPerChord;
    float padBrightness;
    float bellDensity;          // chance of a bell on each eighth note
    std::vector<int> melody;    // optional slow line, one note per two beats (0 = rest)
    int melodyStartBar;
};

Stereo renderAmbient(const AmbientPiece& piece)
{
    // Each chord lasts barsPerChord bars, and the Song keeps 6 s after the form for the reverb to
    // ring out.
    const int bars = static_cast<int>(piece.chords.size()) * piece.barsPerChord;
    Song song(piece.bpm, bars, 6.0f, piece.seed);
    Rng& rng = song.rng();
    const float chordBeats = 4.0f * static_cast<float>(piece.barsPerChord);

    for (size_t c = 0; c < piece.chords.size(); ++c)
    {
        const Chord& chord = piece.chords[c];
        const float start = chordBeats * static_cast<float>(c);
        const bool last = c + 1 == piece.chords.size();
        // Pads overlap the next chord by their release; the last one rings out.
        const float length = song.seconds(chordBeats) + (last ? 5.0f : 1.6f);
        for (size_t v = 0; v < chord.size(); ++v)
        {
            // Voices are spread evenly from −0.6 to 0.6; five voices land at −0.6, −0.3, 0, 0.3
            // and 0.6. The max guards against dividing by zero for a one-note chord.
            const float pan = (static_cast<float>(v) / std::max<size_t>(1, chord.size() - 1)) * 1.2f - 0.6f;
            // The first chord fades in over 3 s and later chords over 1.2 s.
            song.add(padNote(rng, chord[v], length, piece.padBrightness, c == 0 ? 3.0f : 1.2f, 2.0f), start, 0.22f,
                     pan, 0.55f);
        }
        // The sub doubles the root an octave lower and is sent fully dry.
        song.add(subNote(chord[0] - 12, length, 1.0f, 2.0f), start, 0.35f, 0.0f, 0.0f);

        // Bells on chord tones two octaves up; never in the opening bars.
        if (c == 0 || last)
            continue;
        for (int step = 0; step < piece.barsPerChord * 8; ++step)
        {
            // Every fourth eighth (each half bar) gets 1.6× the chance: density 0.16 becomes
            // 0.256.
            const float p = (step % 4 == 0) ? piece.bellDensity * 1.6f : piece.bellDensity;
            if (rng.uniform() >= p)
                continue;
            // Bell tones are drawn from chord[1] onward, so the root is skipped. This needs at
            // least two notes in the chord.
            const int tone = chord[1 + static_cast<size_t>(rng.below(static_cast<int>(chord.size()) - 1))];
            // The bell is placed one octave up 60% of the time and two octaves up otherwise.
            const int note = tone + (rng.uniform() < 0.6f ? 12 : 24);
            song.add(bellNote(note, 3.5f, 3.5f, 0.5f), start + 0.5f * static_cast<float>(step), 0.14f,
                     rng.range(-0.7f, 0.7f), 0.8f);
        }
    }

    for (size_t i = 0; i < piece.melody.size(); ++i)
    {
        if (piece.melody[i] == 0)
            continue;
        // Melody notes fall two beats apart from melodyStartBar. In the menu piece that is bar 8,
        // beat 32.
        const float beat = static_cast<float>(piece.melodyStartBar * 4) + 2.0f * static_cast<float>(i);
        song.add(bellNote(piece.melody[i], 4.0f, 1.0f, 0.35f), beat, 0.3f, 0.1f, 0.6f);
        // A quieter octave-up bell with a brighter ratio is layered on the opposite side of the
        // first.
        song.add(bellNote(piece.melody[i] + 12, 2.5f, 2.0f, 0.2f), beat, 0.08f, -0.2f, 0.8f);
    }
    return song.finish(0.9f, 0.35f, 0.9f, 2.0f, 0.35f, 2.5f);
}

Stereo menuTrack()
{
    // "Drift": D minor, slow, wide and unhurried.
    AmbientPiece s;
    s.bpm = 68.0f;
    s.seed = seedFrom("menu");
    s.chords = {
        {50, 57, 60, 64, 65}, {46, 53, 57, 62, 65}, {41, 52, 57, 60, 64}, {48, 55, 62, 64, 67},
        {50, 57, 60, 64, 65}, {43, 50, 57, 58, 62}, {46, 53, 57, 62, 65}, {45, 52, 55, 57, 62},
        {50, 57, 60, 64, 69}, {50, 57, 62, 65, 69},
    };
    s.barsPerChord = 2;
    s.padBrightness = 0.3f;
    s.bellDensity = 0.16f;
    // Sixteen entries at two beats each cover eight bars: bars 8 to 15 of the 20-bar menu form.
    s.melody = {0, 0, 76, 0, 74, 72, 69, 0, 72, 0, 74, 0, 77, 76, 74, 0};
    s.melodyStartBar = 8;
    return renderAmbient(s);
}

Stereo gameOverTrack()
{
    // "Last Light": C minor, slower still, with a falling line.
    AmbientPiece s;
    s.bpm = 62.0f;
    s.seed = seedFrom("gameover");
    s.chords = {
        {48, 55, 62, 63, 67}, {44, 51, 55, 60, 63}, {39, 51, 55, 58, 63}, {43, 50, 55, 60, 62},
        {48, 55, 62, 63, 67}, {44, 51, 55, 60, 63}, {43, 50, 55, 59, 62}, {48, 55, 60, 63, 67},
    };
    s.barsPerChord = 2;
    s.padBrightness = 0.15f;
    s.bellDensity = 0.08f;
    // Thirty-two entries at two beats each cover all 16 bars of this form.
    s.melody = {79, 0, 77, 75, 74, 0, 72, 0, 75, 0, 74, 72, 71, 0, 72, 0,
                79, 0, 80, 79, 77, 0, 75, 0, 74, 0, 72, 71, 72, 0, 0, 0};
    s.melodyStartBar = 0;
    return renderAmbient(s);
}

// --- grooves: drums, bass, arpeggio or stabs, pad and a generated lead

enum Part : unsigned
{
    // These are bit flags OR-ed together in Section.parts. HalfTime adds no sound of its own; it
    // swaps the kick and snare patterns.
    Kick = 1,
    Snare = 2,
    Hats = 4,
    Hats16 = 8,
    Bass = 16,
    Arp = 32,
    Lead = 64,
    Pad = 128,
    Stabs = 256,
    HalfTime = 512,
    Riser = 1024,
    Shaker = 2048,
};

struct Section
{
    int startBar;
    unsigned parts;
};

struct GroovePiece
{
    float bpm;
    int bars;
    uint64_t seed;
    std::vector<Chord> chords;      // one per bar, cycled; [0] is the bass root
    std::string kick, snare, hats, bass;  // 16-step patterns
    std::vector<Section> sections;
    std::vector<int> scale;         // for the lead
    int leadRoot;
    int arpStyle;                   // 0 up and down, 1 groups of three
    float bassDrive;
    float bassCutoff;
    float swingHats;
};

// The chord's root placed in the bass register, G1 to F#2.
int bassRoot(int note)
{
    // The double modulo keeps the remainder non-negative. For example, 57 maps to 31 + 2 = 33, and
    // 48 maps to 31 + 5 = 36.
    return 31 + ((note - 31) % 12 + 12) % 12;
}

unsigned partsAt(const GroovePiece& piece, int bar)
{
    unsigned parts = 0;
    // The last section whose startBar is at or before `bar` wins, so sections must be listed in
    // rising order. Bars before the first section get no parts.
    for (const Section& s : piece.sections)
        if (bar >= s.startBar)
            parts = s.parts;
    return parts;
}

// A two-bar phrase: rhythm from a pattern bank, pitches by a random walk on
// the scale that lands on chord tones on strong steps.
struct Phrase
{
    std::vector<int> steps;   // start step 0..31
    std::vector<int> lengths; // in steps
    std::vector<int> degrees;
};

Phrase makePhrase(Rng& rng)
{
    // Each rhythm is 32 sixteenths long, two bars, with an 'x' marking a note start.
    static const char* kRhythms[] = {
        "x..x..x.x...x...x..x..x...x.x...", "x...x.x...x.x...x.x...x.x.......",
        "x.x...x..x..x...x...x.x.x...x...", "x..x...x..x.x...x.....x.x..x....",
    };
    const std::string r = kRhythms[rng.below(4)];
    Phrase p;
    // The walk starts on a random degree from 0 to 4.
    int degree = rng.below(5);
    for (int i = 0; i < 32; ++i)
        if (r[static_cast<size_t>(i)] == 'x')
            p.steps.push_back(i);
    for (size_t i = 0; i < p.steps.size(); ++i)
    {
        // Each note lasts until the next note starts, or until step 32 for the last note.
        const int next = i + 1 < p.steps.size() ? p.steps[i + 1] : 32;
        p.lengths.push_back(std::max(1, next - p.steps[i]));
        // move is −2 to 2, and 0 becomes +1, so the line never repeats a pitch and leans upward.
        // The clamp holds it between degrees −2 and 9.
        const int move = rng.below(5) - 2;
        degree = std::clamp(degree + (move == 0 ? 1 : move), -2, 9);
        if (p.steps[i] % 8 == 0)
            degree = (degree / 2) * 2; // chord tones (1, 3, 5) on the strong steps
        p.degrees.push_back(degree);
    }
    return p;
}

Stereo renderGroove(const GroovePiece& piece)
{
    Song song(piece.bpm, piece.bars, 4.0f, piece.seed);
    Rng& rng = song.rng();
    const float step = 0.25f;  // beats per sixteenth
    // Both phrases are drawn before any drum uses the rng, so the tune depends only on the seed.
    Phrase phraseA = makePhrase(rng), phraseB = makePhrase(rng);

    for (int bar = 0; bar < piece.bars; ++bar)
    {
        const unsigned parts = partsAt(piece, bar);
        const Chord& chord = piece.chords[static_cast<size_t>(bar) % piece.chords.size()];
        const float barBeat = static_cast<float>(bar * 4);
        const bool lastOfFour = bar % 4 == 3;

        for (int s = 0; s < 16; ++s)
        {
            const float beat = barBeat + step * static_cast<float>(s);
            // Odd sixteenths are delayed by swingHats of a step; 0.12 shifts them by 0.03 beats.
            const float swing = (s % 2 == 1) ? piece.swingHats * step : 0.0f;
            if (parts & Kick)
            {
                const std::string& k = (parts & HalfTime) ? std::string("x.........x.....") : piece.kick;
                if (float lv = stepLevel(k, s))
                    song.add(kick(1.0f), beat, 0.9f * lv, 0.0f, 0.05f);
            }
            if (parts & Snare)
            {
                const std::string& sn = (parts & HalfTime) ? std::string("........x.......") : piece.snare;
                if (float lv = stepLevel(sn, s))
                {
                    song.add(snare(rng, 0.6f), beat, 0.45f * lv, 0.05f, 0.25f);
                    song.add(clap(rng), beat, 0.3f * lv, -0.05f, 0.3f);
                }
            }
            if (parts & Hats)
            {
                if (float lv = stepLevel(piece.hats, s))
                    song.add(hat(rng, false), beat + swing, 0.22f * lv, 0.3f, 0.1f);
                // An open hat on step 14 of every fourth bar marks the end of each four-bar
                // phrase.
                if (lastOfFour && s == 14)
                    song.add(hat(rng, true), beat, 0.2f, 0.3f, 0.2f);
            }
            // Hats16 fills only the steps the main hat pattern leaves empty. With an empty
            // pattern, that is every step.
            if ((parts & Hats16) && stepLevel(piece.hats, s) == 0.0f)
                song.add(hat(rng, false), beat + swing, 0.09f, -0.3f, 0.1f);
            if ((parts & Shaker) && s % 2 == 1)
                song.add(shaker(rng), beat + swing, 0.12f, -0.4f, 0.2f);
            if (parts & Bass)
            {
                if (float lv = stepLevel(piece.bass, s))
                {
                    // Steps 6 and 14 jump the bass up an octave.
                    const bool octave = s % 8 == 6;
                    // Notes last 1.6 steps so they overlap slightly. The filter envelope is scaled
                    // by the step level, so soft 'o' hits are duller.
                    Mono n = bassNote(bassRoot(chord[0]) + (octave ? 12 : 0), song.seconds(step * 1.6f), piece.bassCutoff,
                                      1.6f, 3.0f * lv);
                    for (float& v : n)
                        v = std::tanh(v * piece.bassDrive);
                    song.add(n, beat, 0.42f * lv, 0.0f, 0.02f);
                }
            }
            if (parts & Arp)
            {
                const int size = static_cast<int>(chord.size());
                int index;
                // Style 1 cycles chord indices 0, 1, 2. Otherwise a four-note chord runs 0, 1, 2,
                // 3 then 3, 2, 1, 0.
                if (piece.arpStyle == 1)
                    index = s % 3;
                else
                    index = (s / size) % 2 == 0 ? s % size : size - 1 - s % size;
                // The modulo keeps style 1 in range on chords of fewer than three notes. Arp notes
                // sound an octave up and alternate sides each step.
                const int note = chord[static_cast<size_t>(index % size)] + 12;
                const float accent = s % 4 == 0 ? 1.0f : 0.7f;
                song.add(pluckNote(note, song.seconds(step * 1.5f), 6.0f, 0.09f), beat, 0.13f * accent,
                         (s % 2 == 0) ? -0.45f : 0.45f, 0.35f);
            }
            // Stabs hit steps 2, 6 and 11 and play every chord note except the bass root at index
            // 0.
            if ((parts & Stabs) && (s == 2 || s == 6 || s == 11))
                for (size_t v = 1; v < chord.size(); ++v)
                    song.add(pluckNote(chord[v], song.seconds(step * 2.0f), 3.0f, 0.12f), beat, 0.08f,
                             static_cast<float>(v) * 0.3f - 0.45f, 0.4f);
        }

        if (parts & Pad)
            for (size_t v = 1; v < chord.size(); ++v)
                song.add(padNote(rng, chord[v], song.seconds(4.0f) + 0.4f, 0.35f, 0.25f, 0.4f), barBeat, 0.11f,
                         static_cast<float>(v) * 0.4f - 0.6f, 0.5f);

        if ((parts & Lead) && bar % 2 == 0)
        {
            // A phrase per two bars: A A B A, so the tune is remembered.
            const Phrase& ph = ((bar / 2) % 4 == 2) ? phraseB : phraseA;
            for (size_t i = 0; i < ph.steps.size(); ++i)
            {
                const int note = scaleNote(piece.leadRoot, piece.scale, ph.degrees[i]);
                // Each lead note plays 90% of its written length and at least 0.08 s.
                const float len = song.seconds(step * static_cast<float>(ph.lengths[i])) * 0.9f;
                song.add(leadNote(note, std::max(0.08f, len), 0.012f), barBeat + step * static_cast<float>(ph.steps[i]),
                         0.16f, 0.1f, 0.35f);
            }
        }

        if ((parts & Riser) && lastOfFour)
        {
            // The four-beat riser starts on the last bar of each group of four and swells into the
            // next downbeat.
            Mono riser(samplesFor(song.seconds(4.0f)));
            Biquad bp;
            // A separate Rng seeded from the piece seed and the bar keeps the riser noise from
            // consuming the song's rng.
            Rng noise(piece.seed + static_cast<uint64_t>(bar));
            for (size_t i = 0; i < riser.size(); ++i)
            {
                const float x = static_cast<float>(i) / static_cast<float>(riser.size());
                bp.setBandpass(expLerp(400.0f, 6000.0f, x), 1.5f);
                // The bandpass is re-set on every sample as it sweeps from 400 to 6000 Hz, and the
                // level rises as x².
                riser[i] = bp.process(noise.bipolar()) * x * x;
            }
            song.add(riser, barBeat, 0.25f, 0.0f, 0.5f);
        }
    }
    // Compared with the ambient pieces, a lower threshold and higher ratio compress harder, and
    // the fade spans 6 beats.
    return song.finish(0.6f, 0.5f, 0.6f, 6.0f, 0.2f, 3.0f);
}

// Natural minor intervals; Dorian below differs only in the sixth, 9 instead of 8.
const std::vector<int> kMinor = {0, 2, 3, 5, 7, 8, 10};
const std::vector<int> kDorian = {0, 2, 3, 5, 7, 9, 10};

Stereo driveTrack1()
{
    // "Undercurrent": A minor, four on the floor.
    GroovePiece g;
    g.bpm = 124.0f;
    g.bars = 36;
    g.seed = seedFrom("drive1");
    g.chords = {{57, 60, 64, 69}, {53, 57, 60, 65}, {48, 55, 60, 64}, {55, 59, 62, 67}};
    g.kick = "x...x...x...x...";
    g.snare = "....x.......x...";
    g.hats = "..x...x...x...x.";
    g.bass = "x.xox.x.x.xox.x.";
    // Bars 20 to 23 drop the drums and bass for a riser break before the full return at bar 24.
    g.sections = {{0, Kick | Hats | Bass},
                  {4, Kick | Snare | Hats | Bass | Arp},
                  {12, Kick | Snare | Hats | Hats16 | Bass | Arp | Lead | Pad},
                  {20, Hats | Arp | Pad | Riser},
                  {24, Kick | Snare | Hats | Hats16 | Bass | Arp | Lead | Pad},
                  {32, Kick | Hats | Bass | Pad}};
    g.scale = kMinor;
    g.leadRoot = 69;
    g.arpStyle = 0;
    g.bassDrive = 1.2f;
    g.bassCutoff = 380.0f;
    g.swingHats = 0.0f;
    return renderGroove(g);
}

Stereo driveTrack2()
{
    // "Pressure": E minor, syncopated bass, a half-time breakdown.
    GroovePiece g;
    g.bpm = 132.0f;
    g.bars = 40;
    g.seed = seedFrom("drive2");
    g.chords = {{52, 59, 64, 67}, {48, 55, 60, 64}, {55, 59, 62, 67}, {50, 57, 62, 66}};
    g.kick = "x.....x.x.....x.";
    g.snare = "....x..o....x...";
    g.hats = "x.x.x.x.x.x.x.xo";
    g.bass = "x..x..x...x.x..x";
    g.sections = {{0, Kick | Hats | Bass},
                  {4, Kick | Snare | Hats | Bass | Arp},
                  {12, Kick | Snare | Hats | Bass | Arp | Lead},
                  {20, Kick | Snare | HalfTime | Hats | Pad | Lead},
                  {28, Kick | Snare | Hats | Hats16 | Bass | Arp | Lead | Pad},
                  {36, Kick | Hats | Bass | Pad}};
    g.scale = kMinor;
    g.leadRoot = 64;
    g.arpStyle = 1;
    g.bassDrive = 1.6f;
    g.bassCutoff = 450.0f;
    g.swingHats = 0.0f;
    return renderGroove(g);
}

Stereo driveTrack3()
{
    // "Deep Run": D dorian, heavy half-time with chord stabs.
    GroovePiece g;
    g.bpm = 116.0f;
    g.bars = 36;
    g.seed = seedFrom("drive3");
    g.chords = {{50, 57, 60, 65}, {55, 59, 62, 67}, {50, 57, 60, 65}, {48, 55, 60, 64}};
    g.kick = "x.....x...x.....";
    g.snare = "........x.......";
    g.hats = "x.x.x.x.x.x.x.x.";
    g.bass = "x.....x...x...o.";
    g.sections = {{0, Kick | Hats | Bass | Pad},
                  {4, Kick | Snare | Hats | Bass | Stabs | Shaker},
                  {12, Kick | Snare | Hats | Bass | Stabs | Lead | Shaker},
                  {20, Pad | Lead | Shaker | Riser},
                  {24, Kick | Snare | Hats | Hats16 | Bass | Stabs | Lead | Pad},
                  {32, Kick | Hats | Bass | Pad}};
    g.scale = kDorian;
    g.leadRoot = 62;
    g.arpStyle = 0;
    g.bassDrive = 2.2f;
    g.bassCutoff = 300.0f;
    g.swingHats = 0.12f;
    return renderGroove(g);
}

Stereo interludeTrack()
{
    // "Respite": C major, bells and a soft pulse between levels.
    GroovePiece g;
    g.bpm = 96.0f;
    g.bars = 24;
    g.seed = seedFrom("interlude");
    g.chords = {{48, 55, 60, 64, 67}, {47, 55, 59, 62, 67}, {45, 52, 57, 60, 64}, {41, 53, 57, 60, 65},
                {48, 55, 60, 64, 67}, {43, 55, 59, 62, 67}, {41, 53, 57, 60, 65}, {43, 55, 59, 62, 67}};
    g.kick = "x.......x.......";
    // Empty patterns make stepLevel return 0 on every step, so these parts would stay silent even
    // if enabled.
    g.snare = "";
    g.hats = "";
    g.bass = "x.......x...x...";
    g.sections = {{0, Pad | Arp},
                  {4, Pad | Arp | Kick | Shaker | Bass},
                  {8, Pad | Arp | Kick | Shaker | Bass | Lead},
                  {20, Pad | Arp}};
    // Major pentatonic steps; five degrees per octave in scaleNote.
    g.scale = {0, 2, 4, 7, 9};
    g.leadRoot = 72;
    g.arpStyle = 0;
    g.bassDrive = 0.8f;
    g.bassCutoff = 250.0f;
    g.swingHats = 0.08f;
    return renderGroove(g);
}
} // namespace

const std::vector<Track>& trackTable()
{
    // The table is built on the first call and reused afterward. Each file path is relative to the
    // data directory.
    static const std::vector<Track> table = {
        {"mus/menu.ogg", menuTrack},         {"mus/drive1.ogg", driveTrack1}, {"mus/drive2.ogg", driveTrack2},
        {"mus/drive3.ogg", driveTrack3},     {"mus/interlude.ogg", interludeTrack},
        {"mus/gameover.ogg", gameOverTrack},
    };
    return table;
}
} // namespace sg
