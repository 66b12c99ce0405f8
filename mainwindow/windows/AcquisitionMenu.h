#pragma once
// The main window's acquisition menu ("Acquérir (Twain32)"): choose the source, acquire
// straight into the job, acquire into a file.

// "Sélectionner la source": the source dialog.
void mnuSelectSrcTwain_Click();
// "Acquisition directe": the scan becomes twain_temp.jpg (program folder, quality 100)
// and is opened as the photo of the job. One that fails or is cancelled leaves the job as
// it was, with its file, even when that is the last scan's work file; a work file the job
// does not work on is removed.
void mnuAcquireTwain_Click();
// "Acquérir dans un fichier": the scan is written to a file the user chooses.
void mnuAcquireFileTwain_Click();
