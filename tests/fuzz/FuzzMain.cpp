// A small stand-in for libFuzzer, so the fuzz targets build and run in the
// ordinary (gcc) build: every seed file is run, then `-runs=N` inputs made
// by mutating the seeds (bytes flipped, put in, taken out, copied from
// another seed, lines swapped, a number or an escape dropped in). Takes the
// libFuzzer options the smoke tests use (-runs=, -seed=, -max_len=) and
// ignores the others. Ends with the figures: inputs, time, peak memory.
//
// The long runs use libFuzzer itself (scripts/fuzz); this driver is for a
// quick check that each target still reads hostile input without harm.
#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <sys/resource.h>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace {

void Run(const QByteArray& input)
{
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(input.constData()),
                           static_cast<size_t>(input.size()));
}

// Pieces that readers of numbers, ranges, CSV, JSON, RTF and XML treat
// specially: mutations drop them in so the interesting paths are met soon.
const std::vector<QByteArray> kTokens = {
    "-",
    ",",
    ".",
    "<",
    ">",
    "<=",
    ">=",
    "\xe2\x89\xa4",
    "\xe2\x89\xa5",
    "\"",
    "\"\"",
    "\n",
    "\r\n",
    "{",
    "}",
    "[",
    "]",
    ":",
    "\\",
    "\\'",
    "\\u",
    "{\\rtf1",
    "\\par",
    "\\b0",
    "\\fonttbl",
    "<band",
    "</",
    "/>",
    "=\"",
    "1e308",
    "-0",
    "99999999999999999999",
    "NaN",
    "0.5",
    "2,50,000",
    "1,000",
    "\x00",
    "\xff",
    "null",
    "true",
    // The analyser link: frame and MLLP control bytes, delimiters, escapes.
    "\x02",
    "\x03",
    "\x04",
    "\x05",
    "\x17",
    "\x0b",
    "\x1c\r",
    "|",
    "^",
    "&S&",
    "\\F\\",
    "MSH|^~\\&|",
    "ORU^R01",
    "OBX|1|NM|",
};

QByteArray Mutate(QByteArray input, const std::vector<QByteArray>& seeds, std::mt19937_64& rng,
                  int maxLen)
{
    auto pick = [&](size_t n) { return n == 0 ? size_t(0) : size_t(rng() % n); };
    const int steps = 1 + int(rng() % 4);
    for (int s = 0; s < steps; ++s) {
        const size_t at = pick(size_t(input.size()) + 1);
        switch (rng() % 6) {
        case 0: // flip a byte
            if (!input.isEmpty())
                input[qsizetype(pick(size_t(input.size())))] = char(rng());
            break;
        case 1: // put a byte in
            input.insert(qsizetype(at), char(rng()));
            break;
        case 2: // take some out
            if (!input.isEmpty())
                input.remove(qsizetype(pick(size_t(input.size()))), qsizetype(1 + rng() % 8));
            break;
        case 3: // a token
            input.insert(qsizetype(at), kTokens[pick(kTokens.size())]);
            break;
        case 4: { // a piece of another seed
            const QByteArray& other = seeds[pick(seeds.size())];
            if (!other.isEmpty()) {
                const qsizetype from = qsizetype(pick(size_t(other.size())));
                input.insert(qsizetype(at), other.mid(from, qsizetype(1 + rng() % 64)));
            }
            break;
        }
        case 5: // repeat a piece (long lines, deep nesting)
            if (!input.isEmpty()) {
                const qsizetype from = qsizetype(pick(size_t(input.size())));
                const QByteArray piece = input.mid(from, qsizetype(1 + rng() % 16));
                input.insert(qsizetype(at), piece.repeated(int(1 + rng() % 64)));
            }
            break;
        }
    }
    return input.left(maxLen);
}

} // namespace

int main(int argc, char** argv)
{
    if (LLVMFuzzerInitialize)
        LLVMFuzzerInitialize(&argc, &argv);
    long long runs = 1000;
    unsigned long long seed = 1;
    int maxLen = 4096;
    std::vector<QByteArray> seeds;
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        if (arg.startsWith("-runs="))
            runs = arg.mid(6).toLongLong();
        else if (arg.startsWith("-seed="))
            seed = arg.mid(6).toULongLong();
        else if (arg.startsWith("-max_len="))
            maxLen = arg.mid(9).toInt();
        else if (arg.startsWith('-'))
            continue; // a libFuzzer option this driver does not need
        else if (QFileInfo(QString::fromLocal8Bit(arg)).isDir()) {
            QDirIterator it(QString::fromLocal8Bit(arg), QDir::Files);
            while (it.hasNext()) {
                QFile f(it.next());
                if (f.open(QIODevice::ReadOnly))
                    seeds.push_back(f.readAll());
            }
        } else {
            QFile f(QString::fromLocal8Bit(arg));
            if (f.open(QIODevice::ReadOnly))
                seeds.push_back(f.readAll());
        }
    }
    if (seeds.empty())
        seeds.push_back(QByteArray());

    QElapsedTimer timer;
    timer.start();
    for (const QByteArray& s : seeds)
        Run(s);
    std::mt19937_64 rng(seed);
    for (long long i = 0; i < runs; ++i)
        Run(Mutate(seeds[size_t(rng() % seeds.size())], seeds, rng, maxLen));

    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("Done %lld inputs (%zu seeds) in %.1f s, peak memory %ld MB\n",
                runs + static_cast<long long>(seeds.size()), seeds.size(),
                double(timer.elapsed()) / 1000.0, usage.ru_maxrss / 1024);
    return 0;
}
