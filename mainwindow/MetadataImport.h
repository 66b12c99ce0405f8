#pragma once
// Import of an opened image's metadata into the job: the camera's EXIF values, read
// through the imaging kit, and the program's own metadata text, which this program
// writes as the comment of every image it saves (lines of "Key=value").
#include <QString>

// The value of one key of job.CommentaireImage: among the lines whose part before
// their first "=" is the key (in any case), the first non-empty value after that "=",
// trimmed; empty when there is none. ZoomNumerique, LongueurFocale, EchellePix,
// Objectif and ReductionImage get the decimal separator of job.SeparateurDecimal.
QString ExtractComment(const QString& key);

// Keeps job.CommentaireImage only when its Application value begins with the program's
// name; otherwise empties it and shows the warning. job.Application keeps the value
// read. True when a text of this program is kept.
bool VerifierEffacerMetaComment();

// Model, date, focal length and digital zoom from the EXIF directories of
// job.ImageTravail.
void ExtraireMetaExif();
// The description fields from the kept metadata text; the keywords and taxonomy
// always (empty without a text); SecondFormatage and the manual fields when the text
// is this program's.
void ExtraireMetaComment();
// ExtraireMetaExif, then ExtraireMetaComment.
void ExtraireMeta();

// What the main window's metadata box shows after a load: the kept comment when there
// is one, else the two EXIF texts joined by CR LF when either is not empty, else
// nothing (the box stays hidden).
QString metadataBoxText();

// An EXIF rational "numerator/denominator" as a number to `decimals` places, halves to
// even; a zero denominator or a text that is no number reads as 0, a plain number as
// itself.
double exifQuotient(const QString& rational, int decimals);
