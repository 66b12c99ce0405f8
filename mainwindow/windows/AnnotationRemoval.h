#pragma once
// "Supprimer annotations": the composed image is built again from the copy taken before
// the escutelle, without the annotations validated since.
class frmFichierPhoto;

namespace annotationremoval {

void mnuAnnulerAnnotation_Click(frmFichierPhoto* f);
void connectMenus(frmFichierPhoto* f);

}  // namespace annotationremoval
