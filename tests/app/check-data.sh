#!/usr/bin/env bash
# smashroom --check-data on the shipped data (must pass) and on damaged copies of it (each must
# fail with exit status 1 and the line that names its damage).
# Usage: check-data.sh SMASHROOM_BINARY DATA_FOLDER
set -uo pipefail
bin=${1:?usage: check-data.sh SMASHROOM_BINARY DATA_FOLDER}
data=${2:?usage: check-data.sh SMASHROOM_BINARY DATA_FOLDER}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failures=0

out=$("$bin" --check-data --data "$data" 2>/dev/null)
rc=$?
if [ "$rc" != 0 ] || ! grep -q '^check-data: ok: ' <<<"$out"; then
  echo "FAIL: the shipped data: status $rc"
  printf '%s\n' "$out" | sed 's/^/    /'
  failures=$((failures + 1))
else
  echo "ok   shipped data: ${out#check-data: ok: }"
fi

# damaged NAME PATTERN <<'PY' ... PY: a fresh copy of the data, damaged by the Python on standard
# input (run in the copy's folder; json, os and load/save helpers at hand), must fail with status 1
# and a line matching the extended regular expression PATTERN.
damaged() {
  local name=$1 pattern=$2
  local copy="$tmp/$name"
  cp -r "$data" "$copy"
  { printf 'import json, os\ndef load(p): return json.load(open(p))\ndef save(p, d): json.dump(d, open(p, "w"))\n'
    cat; } > "$tmp/damage.py"
  (cd "$copy" && python3 "$tmp/damage.py")
  local out rc
  out=$("$bin" --check-data --data "$copy" 2>/dev/null)
  rc=$?
  if [ "$rc" != 1 ] || ! grep -Eq -- "^check-data: $pattern" <<<"$out"; then
    echo "FAIL: $name: status $rc (want 1), no line matching '$pattern'; output:"
    printf '%s\n' "$out" | head -5 | sed 's/^/    /'
    failures=$((failures + 1))
  else
    echo "ok   $name: $(grep -Em1 -- "^check-data: $pattern" <<<"$out")"
  fi
  rm -rf "$copy"
}

# (Quotes in the patterns are matched by ".".)
damaged missing-stage 'StageDatasObject: no record carries stage 1 ' <<'PY'
t = load('StageDatasObject.json')
t['fields']['stageDatas'] = [s for s in t['fields']['stageDatas'] if s['stageNum'] != 1]
save('StageDatasObject.json', t)
PY
damaged wrong-max-count 'stage 0: maxCount [0-9]+ but the stage places [0-9]+ countable objects' <<'PY'
t = load('StageDatasObject.json')
t['fields']['stageDatas'][0]['maxCount'] += 1
save('StageDatasObject.json', t)
PY
damaged no-clear 'stage 0: clears after 0 breaks' <<'PY'
t = load('StageDatasObject.json')
s = t['fields']['stageDatas'][0]
s['objects'] = [o for o in s['objects'] if o['name'] in ('Ground', 'Wall', 'Top')]
s['enemies'] = []
s['maxCount'] = -3
save('StageDatasObject.json', t)
PY
damaged unknown-template 'stage 2 object [0-9]+: template .Sofa_Gone. cannot be read' <<'PY'
t = load('StageDatasObject.json')
t['fields']['stageDatas'][2]['objects'][-1]['name'] = 'Sofa_Gone'
save('StageDatasObject.json', t)
PY
damaged unlisted-template 'stage [0-9]+ object [0-9]+: template .Lamp. is not listed in ResourceStorageObject' <<'PY'
s = load('ResourceStorageObject.json')
s['fields']['objs'] = [o for o in s['fields']['objs'] if o['name'] != 'Lamp']
save('ResourceStorageObject.json', s)
PY
damaged missing-state 'template .Lamp.: controller .Lamp. has no state .Broken.' <<'PY'
c = load('anim/Lamp.json')
c['states'] = [s for s in c['states'] if s['name'] != 'Broken']
save('anim/Lamp.json', c)
PY
damaged enemy-anim 'stage 1 enemy 0 enemy .[A-Za-z_]+.: controller .[A-Za-z_]+. has no state .Moonwalk.' <<'PY'
t = load('StageDatasObject.json')
t['fields']['stageDatas'][1]['enemies'][0]['animName'] = 'Moonwalk'
save('StageDatasObject.json', t)
PY
damaged fade-state 'template .SceneTrasition.: controller .SceneTrasition. has no state .FadeIn.' <<'PY'
c = load('anim/SceneTrasition.json')
c['states'] = [s for s in c['states'] if s['name'] != 'FadeIn']
save('anim/SceneTrasition.json', c)
PY
damaged two-hit-colliders 'template .Vase.: 2 colliders on the breakable.s root' <<'PY'
v = load('templates/Vase.json')
v['components'].insert(1, {'type': 'SphereCollider'})
save('templates/Vase.json', v)
PY
damaged opening-count 'template .OpeningSequence1.: targetCount 5 but the opening holds [0-9]+ countable objects' <<'PY'
o = load('templates/OpeningSequence1.json')
for c in o['components']:
    if c['type'] == 'OpeningSequence':
        c.setdefault('fields', {})['targetCount'] = 5
save('templates/OpeningSequence1.json', o)
PY
damaged theme-material 'theme Purple: material .Map_Purple_Top. cannot be read' <<'PY'
os.remove('materials/Map_Purple_Top.json')
PY
damaged template-material 'DATA: templates/Box_Crate.json: Box_Crate/[A-Za-z]+ MeshRenderer.materials.0.: no Material named .Mat_Cardboard.' <<'PY'
os.remove('materials/Mat_Cardboard.json')
PY
damaged banner-clip 'template .UI_GameScene.: clip .ShowStageClear. cannot be read' <<'PY'
os.remove('anim/ShowStageClear.json')
PY

[ "$failures" = 0 ] || { echo "$failures case(s) failed"; exit 1; }
