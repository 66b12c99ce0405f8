#pragma once
// Small routines every window uses: file tests, text cleaners, numeric checks, list
// cleaning and sorting, distances, and the launcher of outside programs.
#include <QDateTime>
#include <QString>
#include <cstdint>

class ItemList;
class QObject;

bool FileExists(const QString& path);
bool FolderExists(const QString& path);
// The file name of a path without its folder.
QString NomFichierSeul(const QString& path);
// The characters before the first NUL.
QString CouperAuNul(const QString& text);

QString SupprimerAccents(const QString& text);
QString SupprimerCaracteresSpeciaux(const QString& text);
// A file name proposed from a cleaned title: `base` without control characters, cut
// between two characters so that with `extension` it fits in the 255 bytes (UTF-8) a
// file name may have.
QString fileNameFor(const QString& base, const QString& extension);
// The three Nettoyer routines also store the result back; empty text stays as it is.
QString NettoyerGuillemets(QString& text);
QString NettoyerEgal(QString& text);
QString NettoyerSautsDeLigne(QString& text);

// True for a number above 0 in the user's locale; otherwise the message and false.
bool VerifierNombrePositif(const QString& value);
// True for a number of 0 or more; otherwise the message and false.
bool VerifierNombre(const QString& value);
// Key filter of numeric boxes: "." and "," become the locale's separator.
void ConvertirSeparateurDecimal(int16_t& keyAscii);

// Removes items that repeat an earlier one (the box's own search); true when any went.
bool SupprimerDoublonsCombo(ItemList& box);
// In a sorted list, removes a non-empty item equal to the next one.
void SupprimerDoublonsListe(ItemList& list);
// Sorts by the number each item holds, item data following its item.
void TrierListeNumerique(ItemList& list);

// A date and time in the user's locale, date then time (the general date form).
QString DateGenerale(const QDateTime& t);

float CalculerDistance(float x1, float x2, float y1, float y2);
// Sum of each digit times 2 to the power of its position from the right; overflow
// above 32767 is error 6.
int16_t ValeurBinaire(const QString& text);

// Opens `file` with an outside program; NeatImage is started alone first, then again
// with the file 4 seconds later.
void LancerApplication(QObject* window, const QString& program, const QString& file);
