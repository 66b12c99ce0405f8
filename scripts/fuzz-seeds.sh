#!/usr/bin/env bash
# Seed files for the decoder's fuzz targets, one folder per format, in the folder given:
# small images of each kind (ImageMagick), TIFFs and JPEGs that exiftool fills with EXIF,
# GPS, IPTC, XMP and a colour profile, and the camera samples of goexif (Debian package
# golang-github-rwcarlsen-goexif-dev). Kept small: libFuzzer mutates them.
set -euo pipefail
out=${1:?usage: fuzz-seeds.sh FOLDER}
convert=/usr/bin/convert
mkdir -p "$out"/{jpeg,tiff,png,gif,bmp}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# A minimal colour profile: a 128-byte header and an empty tag table.
icc="$tmp/tiny.icc"
{
  printf '\x00\x00\x00\x84none\x02\x10\x00\x00mntrRGB XYZ '
  head -c 12 /dev/zero
  printf 'acsp'
  head -c 88 /dev/zero
} > "$icc"

fill() {  # every metadata block exiftool can write into the file
  exiftool -q -q -overwrite_original -Make=Canon "-Model=EOS 450D" -FNumber=5.6 -ExposureTime=1/125 \
    -ISO=400 "-DateTimeOriginal=2020:01:02 03:04:05" -Flash=25 -FocalLength=50 -Orientation#=6 \
    -MeteringMode=5 -LightSource=4 -WhiteBalance=1 -UserComment=microscope -ExposureCompensation=-1/3 \
    -GPSLatitude=48.85 -GPSLatitudeRef=N -GPSLongitude=2.35 -GPSLongitudeRef=E -GPSAltitude=35 \
    "-GPSTimeStamp=12:34:56" -IPTC:Keywords=diatom -IPTC:Caption-Abstract=lame -XMP:Subject=test \
    "-XMP:Description=prep" "-ICC_Profile<=$icc" "$@" 2>/dev/null || true
}

if [ -x "$convert" ]; then
  $convert -size 24x16 gradient:red-blue "$tmp/g.ppm"
  # TIFF: plain, 16-bit, palette, grey, LZW, tiled, then each filled.
  $convert "$tmp/g.ppm" -depth 8 "$out/tiff/rgb8.tif"
  $convert "$tmp/g.ppm" -depth 16 "$out/tiff/rgb16.tif"
  $convert "$tmp/g.ppm" -colors 16 -type palette "$out/tiff/palette.tif"
  $convert "$tmp/g.ppm" -colorspace gray "$out/tiff/grey.tif"
  $convert "$tmp/g.ppm" -compress lzw "$out/tiff/lzw.tif"
  $convert "$tmp/g.ppm" -define tiff:tile-geometry=16x16 "$out/tiff/tiled.tif"
  for f in "$out"/tiff/*.tif; do cp "$f" "${f%.tif}-meta.tif"; fill "${f%.tif}-meta.tif"; done
  # JPEG: baseline, progressive, grey, CMYK, each filled.
  $convert "$tmp/g.ppm" -quality 80 "$out/jpeg/base.jpg"
  $convert "$tmp/g.ppm" -interlace plane "$out/jpeg/progressive.jpg"
  $convert "$tmp/g.ppm" -colorspace gray "$out/jpeg/grey.jpg"
  $convert "$tmp/g.ppm" -colorspace cmyk "$out/jpeg/cmyk.jpg"
  for f in "$out"/jpeg/*.jpg; do cp "$f" "${f%.jpg}-meta.jpg"; fill "${f%.jpg}-meta.jpg"; done
  # PNG: RGB, RGBA, palette with transparency, 16-bit grey, interlaced, with text.
  $convert "$tmp/g.ppm" "$out/png/rgb.png"
  $convert "$tmp/g.ppm" -alpha set -channel A -evaluate set 60% "$out/png/rgba.png"
  $convert "$tmp/g.ppm" -colors 8 -transparent red PNG8:"$out/png/palette.png"
  $convert "$tmp/g.ppm" -colorspace gray -depth 16 "$out/png/grey16.png"
  $convert "$tmp/g.ppm" -interlace PNG "$out/png/interlaced.png"
  cp "$out/png/rgb.png" "$out/png/text.png"
  exiftool -q -q -overwrite_original -PNG:Comment=hello -XMP:Subject=test "-ICC_Profile<=$icc" "$out/png/text.png" 2>/dev/null || true
  # GIF: still, two frames, transparent, with a comment.
  $convert "$tmp/g.ppm" "$out/gif/still.gif"
  $convert -delay 10 "$tmp/g.ppm" \( "$tmp/g.ppm" -negate \) -loop 0 "$out/gif/anim.gif"
  $convert "$tmp/g.ppm" -transparent red -comment "un commentaire" "$out/gif/comment.gif"
  # BMP: the three header versions, 1, 4 and 8 bits, RLE, 16 bits.
  $convert "$tmp/g.ppm" BMP3:"$out/bmp/v3.bmp"
  $convert "$tmp/g.ppm" BMP2:"$out/bmp/v2.bmp"
  $convert "$tmp/g.ppm" "$out/bmp/v5.bmp"
  $convert "$tmp/g.ppm" -monochrome BMP3:"$out/bmp/mono.bmp"
  $convert "$tmp/g.ppm" -colors 16 -compress rle BMP3:"$out/bmp/rle4.bmp"
  $convert "$tmp/g.ppm" -colors 200 -compress rle BMP3:"$out/bmp/rle8.bmp"
  $convert "$tmp/g.ppm" -define bmp:subtype=RGB565 "$out/bmp/rgb565.bmp"
fi

# The goexif camera samples, corrupt ones included.
goexif=/usr/share/gocode/src/github.com/rwcarlsen/goexif
if [ -d "$goexif" ]; then
  find "$goexif" -name '*.jpg' -size -64k -exec cp {} "$out/jpeg/" \;
  find "$goexif" -name '*.tif' -size -256k -exec cp {} "$out/tiff/" \;
fi
echo "fuzz seeds: $(find "$out" -type f | wc -l) files in $out"
