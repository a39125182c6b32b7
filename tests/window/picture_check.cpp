// Checks the window's screenshots for what must be on them, so that a black, empty or frozen
// window fails. One check a line in the checks file, `#` starts a comment:
//
//   menu drawn                         the picture is not blank: many colours, not one flat fill
//   cab drawn in 0.3 0.2 0.7 0.6       that part of it is not one flat fill either (from the
//                                      left, top, right and bottom, as fractions of the width
//                                      and height; a part of a view may be mostly sky, so fewer
//                                      colours will do)
//   menu colour 0.18 0.62 0.30 at 0.17 0.31 within 0.04 [tolerance 0.12]
//                                      a pixel of about that colour (each channel within the
//                                      tolerance, 0.12 unless given) lies within 0.04 (of the
//                                      picture's height) of the point at those fractions of the
//                                      width and height from the top left
//   menu differs showroom              the two pictures are not the same
//   parked darker 0.3 0.6 than 0.7 0.6 within 0.02 [by 0.8]
//                                      the mean brightness round the first point (within 0.02 of
//                                      the height) is at most 0.8 (0.85 unless given) of that round
//                                      the second: a shadow against the ground beside it
//
// A picture that is mostly one colour (more than 75 % of it in one coarse bucket of colours) is
// not drawn, whatever else is on it.
//
// Usage: busgame_picture_check CHECKS DIR; prints each failed check and exits non-zero on any.
#include <stb/stb_image.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Picture {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;
  const unsigned char* At(int x, int y) const { return rgb.data() + (static_cast<size_t>(y) * width + x) * 3; }
};

const Picture* Load(const std::string& dir, const std::string& name, std::map<std::string, std::unique_ptr<Picture>>& cache) {
  auto it = cache.find(name);
  if (it != cache.end()) return it->second.get();
  auto p = std::make_unique<Picture>();
  int channels = 0;
  unsigned char* data = stbi_load((dir + "/" + name + ".png").c_str(), &p->width, &p->height, &channels, 3);
  if (data == nullptr) {
    cache[name] = nullptr;
    return nullptr;
  }
  p->rgb.assign(data, data + static_cast<size_t>(p->width) * p->height * 3);
  stbi_image_free(data);
  return (cache[name] = std::move(p)).get();
}

std::string Drawn(const Picture& p, size_t fewest = 40, double fx0 = 0, double fy0 = 0, double fx1 = 1, double fy1 = 1) {
  std::set<int> colours;
  std::map<int, size_t> coarse;
  double sum = 0, sumSq = 0;
  size_t n = 0;
  int x0 = std::max(0, static_cast<int>(fx0 * p.width)), x1 = std::min(p.width, static_cast<int>(fx1 * p.width));
  int y0 = std::max(0, static_cast<int>(fy0 * p.height)), y1 = std::min(p.height, static_cast<int>(fy1 * p.height));
  if (x1 <= x0 || y1 <= y0) return "an empty part of the picture";
  for (int y = y0; y < y1; y += 4)
    for (int x = x0; x < x1; x += 4) {
      const unsigned char* c = p.At(x, y);
      colours.insert((c[0] >> 3) << 10 | (c[1] >> 3) << 5 | (c[2] >> 3));
      ++coarse[(c[0] >> 5) << 6 | (c[1] >> 5) << 3 | (c[2] >> 5)];
      double l = 0.3 * c[0] + 0.59 * c[1] + 0.11 * c[2];
      sum += l, sumSq += l * l, ++n;
    }
  double mean = sum / n, spread = std::sqrt(std::max(0.0, sumSq / n - mean * mean));
  if (colours.size() < fewest || spread < 8)
    return "looks blank: " + std::to_string(colours.size()) + " colours, brightness spread " + std::to_string(spread);
  size_t most = 0;
  for (const auto& [bucket, count] : coarse) most = std::max(most, count);
  if (most * 4 > n * 3) return "mostly one colour: " + std::to_string(most * 100 / n) + " % of it";
  return "";
}

// The mean brightness of the disc of radius `within` (of the height) round a point.
double Brightness(const Picture& p, double fx, double fy, double within) {
  int cx = static_cast<int>(fx * p.width), cy = static_cast<int>(fy * p.height);
  int r = std::max(1, static_cast<int>(within * p.height));
  double sum = 0;
  size_t n = 0;
  for (int y = std::max(0, cy - r); y <= std::min(p.height - 1, cy + r); ++y)
    for (int x = std::max(0, cx - r); x <= std::min(p.width - 1, cx + r); ++x) {
      if ((x - cx) * (x - cx) + (y - cy) * (y - cy) > r * r) continue;
      const unsigned char* c = p.At(x, y);
      sum += 0.3 * c[0] + 0.59 * c[1] + 0.11 * c[2];
      ++n;
    }
  return n > 0 ? sum / static_cast<double>(n) : 0;
}

std::string Colour(const Picture& p, const double rgb[3], double fx, double fy, double within, double tolerance) {
  int cx = static_cast<int>(fx * p.width), cy = static_cast<int>(fy * p.height);
  int r = std::max(1, static_cast<int>(within * p.height));
  double best = 1e9;
  for (int y = std::max(0, cy - r); y <= std::min(p.height - 1, cy + r); ++y)
    for (int x = std::max(0, cx - r); x <= std::min(p.width - 1, cx + r); ++x) {
      if ((x - cx) * (x - cx) + (y - cy) * (y - cy) > r * r) continue;
      const unsigned char* c = p.At(x, y);
      double d = 0;
      for (int k = 0; k < 3; ++k) d = std::max(d, std::fabs(c[k] / 255.0 - rgb[k]));
      best = std::min(best, d);
    }
  if (best <= tolerance) return "";
  const unsigned char* c = p.At(std::min(cx, p.width - 1), std::min(cy, p.height - 1));
  char text[160];
  std::snprintf(text, sizeof text, "no pixel near the colour (closest off by %.2f); the point itself is %.2f %.2f %.2f", best,
                c[0] / 255.0, c[1] / 255.0, c[2] / 255.0);
  return text;
}

std::string Differs(const Picture& a, const Picture& b) {
  if (a.width != b.width || a.height != b.height) return "";
  size_t changed = 0;
  for (size_t i = 0; i < a.rgb.size(); i += 3)
    if (std::abs(a.rgb[i] - b.rgb[i]) + std::abs(a.rgb[i + 1] - b.rgb[i + 1]) + std::abs(a.rgb[i + 2] - b.rgb[i + 2]) > 24) ++changed;
  return changed * 100 < a.rgb.size() / 3 ? "the pictures are (almost) the same" : "";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s CHECKS DIR\n", argv[0]);
    return 2;
  }
  std::ifstream in(argv[1]);
  if (!in) {
    std::fprintf(stderr, "%s: cannot open\n", argv[1]);
    return 2;
  }
  std::map<std::string, std::unique_ptr<Picture>> cache;
  std::string line;
  int number = 0, failed = 0, passed = 0;
  while (std::getline(in, line)) {
    ++number;
    if (size_t hash = line.find('#'); hash != std::string::npos) line.resize(hash);
    std::istringstream words(line);
    std::string name, kind;
    if (!(words >> name >> kind)) continue;
    std::string error;
    const Picture* p = Load(argv[2], name, cache);
    if (p == nullptr) {
      error = "no picture " + name + ".png";
    } else if (kind == "drawn") {
      std::string in;
      double box[4];
      if (!(words >> in)) error = Drawn(*p);
      else if (in != "in" || !(words >> box[0] >> box[1] >> box[2] >> box[3])) error = "expected: NAME drawn [in X0 Y0 X1 Y1]";
      else error = Drawn(*p, 12, box[0], box[1], box[2], box[3]);
    } else if (kind == "colour") {
      double rgb[3], fx, fy, within;
      std::string at, withinWord;
      if (!(words >> rgb[0] >> rgb[1] >> rgb[2] >> at >> fx >> fy >> withinWord >> within) || at != "at" || withinWord != "within")
        error = "expected: NAME colour R G B at X Y within R [tolerance T]";
      else {
        double tolerance = 0.12;
        std::string word;
        if (words >> word && (word != "tolerance" || !(words >> tolerance))) error = "expected: ... tolerance T";
        if (error.empty()) error = Colour(*p, rgb, fx, fy, within, tolerance);
      }
    } else if (kind == "darker") {
      double x1, y1, x2, y2, within, by = 0.85;
      std::string than, withinWord, byWord;
      if (!(words >> x1 >> y1 >> than >> x2 >> y2 >> withinWord >> within) || than != "than" || withinWord != "within" ||
          (words >> byWord && (byWord != "by" || !(words >> by))))
        error = "expected: NAME darker X Y than X Y within R [by F]";
      else {
        double a = Brightness(*p, x1, y1, within), b = Brightness(*p, x2, y2, within);
        if (!(a <= by * b)) {
          char text[160];
          std::snprintf(text, sizeof text, "not darker: %.1f against %.1f (at most %.2f of it)", a, b, by);
          error = text;
        }
      }
    } else if (kind == "differs") {
      std::string other;
      words >> other;
      const Picture* q = Load(argv[2], other, cache);
      error = q == nullptr ? "no picture " + other + ".png" : Differs(*p, *q);
    } else {
      error = "unknown check " + kind;
    }
    if (error.empty()) {
      ++passed;
    } else {
      ++failed;
      std::printf("%s:%d: %s: %s\n", argv[1], number, name.c_str(), error.c_str());
    }
  }
  std::printf("%d passed, %d failed\n", passed, failed);
  return failed == 0 && passed > 0 ? 0 : 1;
}
