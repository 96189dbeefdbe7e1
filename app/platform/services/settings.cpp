/*
 * Fills a Settings object from a TOML document and from environment variables, checks it, and
 * builds service addresses from it. LoadFile reads the text and hands it to LoadText, which works
 * on a copy and assigns it back only when every entry passed. Each loader overwrites just the
 * values it finds, so the order of calls decides which layer wins. Validate is a separate step
 * that no loader runs, so it belongs after the last layer.
 */
#include "platform/services/settings.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string_view>

#include <toml++/toml.h>

namespace arbook {

namespace {

// Ties one string setting's TOML key and environment variable to the member that holds it. The
// member pointer lets both loaders assign through the same row.
struct Key {
  const char* tomlName;
  const char* envName;
  std::string Settings::*field;
};

// LoadText and LoadEnvironment both walk this table, so a new row makes a string setting available
// in both. The camera intrinsics are numbers in a table of their own, so they have no row and no
// variable.
constexpr Key kKeys[] = {
    {"content_url", "ARBOOK_CONTENT_URL", &Settings::contentUrl},
    {"account_url", "ARBOOK_ACCOUNT_URL", &Settings::accountUrl},
    {"help_url", "ARBOOK_HELP_URL", &Settings::helpUrl},
    {"data_dir", "ARBOOK_DATA_DIR", &Settings::dataDir},
    {"key_file", "ARBOOK_KEY_FILE", &Settings::keyFile},
    {"key_store", "ARBOOK_KEY_STORE", &Settings::keyStore},
    {"camera", "ARBOOK_CAMERA", &Settings::camera},
};

const Key* FindKey(std::string_view name) {
  for (const Key& k : kKeys)
    if (name == k.tomlName) return &k;
  return nullptr;
}

std::string Where(const std::string& source, const toml::source_region& region) {
  std::string out = source;
  // Lines count from 1, so 0 means the parser gave no position and the source name stands alone.
  if (region.begin.line > 0) out += ":" + std::to_string(region.begin.line);
  return out;
}

bool IsHttpAddress(const std::string& url) {
  for (std::string_view scheme : {"http://", "https://"}) {
    // Requiring more than the bare scheme guarantees that the character read next exists. The
    // scheme must be lower case.
    if (url.size() > scheme.size() && url.compare(0, scheme.size(), scheme) == 0) {
      char first = url[scheme.size()];
      // Refuses an address with no host, where a path or a port follows the scheme directly, and
      // whitespace anywhere.
      return first != '/' && first != ':' && url.find_first_of(" \t\r\n") == std::string::npos;
    }
  }
  return false;
}

// The [camera_intrinsics] table into k, or why not for a bad or unknown entry.
ErrorOr<void> ReadCameraIntrinsics(const toml::node& node, const std::string& source, CameraIntrinsics& k) {
  const toml::table* table = node.as_table();
  if (!table) {
    return Error("settings file " + Where(source, node.source()) + ": \"camera_intrinsics\" must be a table");
  }
  // Starts from the present values, so entries the table leaves out keep what an earlier layer
  // set, and k stays untouched when an entry is refused.
  CameraIntrinsics next = k;
  for (auto&& [name, value] : *table) {
    const std::string key(name.str());
    // Integers convert to double here, so fx = 1000 is as good as 1000.0.
    auto number = value.value<double>();
    if (!number) {
      return Error("settings file " + Where(source, value.source()) + ": camera_intrinsics." + key + " must be a number");
    }
    const double v = *number;
    if (key == "frame_width" || key == "frame_height") {
      // The cast drops the fraction, so 1280.5 becomes 1280, differs from v and is refused. The
      // range tests come first, so a huge value never reaches the cast.
      if (v < 1 || v > 16384 || v != static_cast<int>(v)) {
        return Error("settings file " + Where(source, value.source()) + ": camera_intrinsics." + key +
                " must be a whole number of pixels from 1 to 16384");
      }
      (key == "frame_width" ? next.frameWidth : next.frameHeight) = static_cast<int>(v);
    } else if (key == "fx" || key == "fy" || key == "cx" || key == "cy") {
      // Written as a negated range so that NaN, which fails every comparison, is refused too.
      if (!(v > 0 && v < 1e6)) {
        return Error("settings file " + Where(source, value.source()) + ": camera_intrinsics." + key + " must be positive");
      }
      float& field = key == "fx" ? next.fx : key == "fy" ? next.fy : key == "cx" ? next.cx : next.cy;
      field = static_cast<float>(v);
    } else {
      return Error("settings file " + Where(source, value.source()) + ": unknown key \"camera_intrinsics." + key + "\"");
    }
  }
  // Checked after the loop because it needs the final frame size, whatever order the entries come
  // in. Kept values count too: a cx of 640 from an earlier layer fails against a new frame_width
  // of 600. A centre exactly on the far edge passes.
  if (next.cx > next.frameWidth || next.cy > next.frameHeight) {
    return Error("settings file " + Where(source, node.source()) +
            ": camera_intrinsics centre lies outside the frame");
  }
  k = next;
  return Ok();
}

}  // namespace

Settings& Settings::Current() {
  static Settings settings;
  return settings;
}

ErrorOr<void> Settings::LoadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    return Error("settings file " + path + ": cannot be read");
  }
  std::ostringstream text;
  text << in.rdbuf();
  // Tests in, not text: an empty file makes the insertion set failbit on text, yet it is a valid
  // document without keys.
  if (in.bad()) {
    return Error("settings file " + path + ": cannot be read");
  }
  return LoadText(text.str(), path);
}

ErrorOr<void> Settings::LoadText(const std::string& text, const std::string& source) {
  toml::table table;
  try {
    table = toml::parse(text, std::string_view(source));
  } catch (const toml::parse_error& e) {
    return Error("settings file " + Where(source, e.source()) + ": " + std::string(e.description()));
  }

  // Everything is checked before anything is applied, so a bad file changes nothing.
  Settings next = *this;
  for (auto&& [name, node] : table) {
    if (name.str() == "camera_intrinsics") {
      if (ErrorOr<void> read = ReadCameraIntrinsics(node, source, next.cameraIntrinsics); !read) return read;
      continue;
    }
    const Key* key = FindKey(name.str());
    if (!key) {
      return Error("settings file " + Where(source, node.source()) + ": unknown key \"" +
              std::string(name.str()) + "\"");
    }
    const std::string* value = node.as_string() ? &node.as_string()->get() : nullptr;
    if (!value) {
      return Error("settings file " + Where(source, node.source()) + ": \"" + key->tomlName +
              "\" must be a string");
    }
    // An empty string is applied as well, so a file can clear a setting; LoadEnvironment skips
    // empty values.
    next.*(key->field) = *value;
  }
  *this = std::move(next);
  return Ok();
}

void Settings::LoadEnvironment(const EnvLookup& lookup) {
  for (const Key& k : kKeys) {
    // An empty lookup falls back to the process environment. The returned text is copied into the
    // member at once.
    const char* value = lookup ? lookup(k.envName) : std::getenv(k.envName);
    if (value && *value) this->*(k.field) = value;
  }
}

// Stops at the first problem, so one call reports one error. The directory, key file and camera
// strings are not checked here.
ErrorOr<void> Settings::Validate() const {
  struct Named {
    const char* name;
    const std::string& url;
  };
  for (const Named& n : {Named{"content_url", contentUrl}, Named{"account_url", accountUrl},
                         Named{"help_url", helpUrl}}) {
    if (!IsHttpAddress(n.url)) {
      return Error(std::string(n.name) + " \"" + n.url + "\" is not an http:// or https:// address");
    }
  }
  if (!keyStore.empty() && keyStore != "auto" && keyStore != "file") {
    return Error("key_store \"" + keyStore + "\" is neither \"auto\" nor \"file\"");
  }
  return Ok();
}

std::string Settings::ContentBundleUrl(const std::string& name) const {
  std::string base = contentUrl;
  // Adds a slash only when the base lacks one, so "b" and "b/" both give "b/bk/name". The name is
  // appended as it is, without escaping.
  if (base.empty() || base.back() != '/') base += '/';
  return base + "bk/" + name;
}

std::string Settings::AccountUrl(const std::string& page) const {
  // Strips every slash at the joint on both sides, so base "b//" and page "/login" give
  // "b/appgate_api/login".
  std::string base = accountUrl;
  while (!base.empty() && base.back() == '/') base.pop_back();
  std::string_view rest = page;
  while (!rest.empty() && rest.front() == '/') rest.remove_prefix(1);
  return base + "/appgate_api/" + std::string(rest);
}

}  // namespace arbook
