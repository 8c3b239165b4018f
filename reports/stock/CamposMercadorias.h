#pragma once
// The product filters of "Seleção de dados" that the product report and the inventory book share:
// their controls, read the same way before a run. A code range that does not read, a department
// filter with no department or a list filter with no item chosen is told and nothing runs.
#include <reports/stock/rules/LeiturasMercadorias.h>

#include <functional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;

namespace vk::relatorios::mercadorias {

struct CamposMercadorias {
    QCheckBox *chkCodRed, *chkNumero, *chkBarras, *chkDiferente, *chkNome, *chkDepartamento, *chkDepartComposta, *chksetor, *chkFornecedor,
        *chkPiscofins, *chkIcmNfce, *chkIcmNfe, *chkReferencia, *chkLocaliz, *chkProEstoque, *chkProAtivos;
    QLineEdit *edtCod1, *edtCod2, *edtCodBar, *edtBar2, *edtcodbarras, *edtDiferente, *edtNome, *edtNomeDepart, *edtReferencia, *edtLocaliz;
    QComboBox *edtSetor, *edtFornecedor, *edtPis, *edtIcmNfce, *edtIcmNfe;
    QRadioButton *rMarcados, *rbAtivos;
};

// Fills the shared filters of `f`; false (the user told through `avisa`) when one does not read.
bool leCamposMercadorias(const CamposMercadorias& c, const QList<int>& departamentos, FiltroMercadorias& f,
                         const std::function<void(const QString&)>& avisa);

} // namespace vk::relatorios::mercadorias
