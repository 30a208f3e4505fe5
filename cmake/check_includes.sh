#!/bin/bash
# check_includes.sh SOURCE_DIR LAYER...: fails when a layer includes from a later one, or when a third-party header
# (GLM and fmt aside) is included by a component or by an engine header that other layers can reach.
set -euo pipefail
cd "$1"
shift

grep -rnE --include='*.h' --include='*.cpp' '^#[[:space:]]*include' . | awk -v layers="$*" '
  function layer_of(path, parts) {
    split(path, parts, "/")
    return parts[1] == "engine" ? parts[1] "/" parts[2] : parts[1]
  }
  # The standard library has no folders and no extensions.
  function is_third_party(header) { return header ~ /[.\/]/ && header !~ /^(glm|fmt)\// }
  function fail(where, message) { print "src/" where ": error: " message; failed = 1 }
  function make_public(header, user, count, i, inner) {
    if (header in public) return
    public[header] = user
    count = split(includes[header], inner, " ")
    for (i = 1; i <= count; i++) make_public(inner[i], user)
  }

  BEGIN { count = split(layers, names, " "); for (i = 1; i <= count; i++) rank[names[i]] = i }
  {
    split(substr($0, 3), fields, ":")
    file = fields[1]
    where = file ":" fields[2]
    layer = layer_of(file)
    if (!match($0, /["<][^">]+[">]/)) next
    header = substr($0, RSTART + 1, RLENGTH - 2)
    used = layer_of(header)

    if (used in rank && header ~ /\//) {
      if (rank[used] > rank[layer]) fail(where, layer " may not include from " used ", a later layer")
      includes[file] = includes[file] " " header
      if (used != layer) exported[header] = file
    } else if (substr($0, RSTART, 1) == "\"") {
      if (header ~ /\.\./) fail(where, "include paths start at src/")
    } else if (is_third_party(header)) {
      if (layer !~ /^engine\//) fail(where, "only the engine may include <" header ">")
      else if (file ~ /\.h$/) { third_party[file] = header; third_party_at[file] = where }
    }
  }
  END {
    for (header in exported) make_public(header, exported[header])
    for (header in third_party) {
      if (header in public) fail(third_party_at[header], "<" third_party[header] "> reaches src/" public[header] ", in another layer")
    }
    exit failed
  }'
