#pragma once
// The label sheets' lines: which product data each A4 model puts in the six lines of
// ETIQUETAMRG, the sheet build from the label queue, the interval of numbers and the A4
// adjustments of the settings.
#include "FolhasEtiquetas.h"

#include <QDate>
#include <QStringList>
#include <QVariantMap>

#include <vector>

class TdtmAplicativo;
class ConfigGeralStore;

namespace vk::etiquetas {

struct ModeloA4 {
    QString nome;    // the radio button's name, the stored value of ModeloEtiqueta_A4
    QString legenda; // its caption
    QString layout;  // the sheet layout (FolhasEtiquetas)
    bool ajustado = false;  // the A4 adjustments apply
    bool tipoAjustado = false; // the adjustments' bar-code kind replaces the sheet's
};
// The 37 models in the order of the tab.
const std::vector<ModeloA4>& modelosA4();
const ModeloA4* modeloA4(const QString& nome); // exact name, without regard to case

// What the sheet build needs besides the product: the form's options and the shop's texts.
struct OpcoesA4 {
    bool semPreco30ou33 = false; // "Não imprime preço no modelo 30 ou 33"
    bool venda2 = false;         // "Imprimir valor de venda ( 2 )"
    QString empresaNome, empresaCnpj, empresaFone;
    QString farmaceutico; // registration line of the shop's pharmacist (65 XQM, Veltrano)
    QString firma;        // firm name line (30 Gorvaldo)
    QDate hoje;
};

// The lines of one label: `produto` is the MERCADORIAS row (empty when the product is gone),
// `fila` the ETIQUETAREAD row, `fornecedor` the supplier's name (10 Varsotel).
EtiquetaMrg linhasDoModelo(const QString& modelo, const QVariantMap& produto, const QVariantMap& fila,
                           const QString& fornecedor, const OpcoesA4& opcoes);

// The running number and the insert of one ETIQUETAMRG row with the insert rules (commas to
// points, quotes to blanks, empty values left null).
class GravadorEtiquetaMrg {
public:
    explicit GravadorEtiquetaMrg(TdtmAplicativo& api) : m_api(api) {}
    void InsertEtiquetaMrg(const EtiquetaMrg& e);
    int proximo() const { return m_ctLin; }

private:
    TdtmAplicativo& m_api;
    int m_ctLin = 1;
};

// The sheet build: ETIQUETAMRG emptied, `brancas` placeholder labels, then for each queue row
// in the given order the whole part of its quantity in labels of the model. No commit.
// Answers the labels written.
int montaEtiquetasA4(TdtmAplicativo& api, const QString& modelo, int brancas, const OpcoesA4& opcoes,
                     const QString& ordemFila = QStringLiteral("NOME"));

// The interval print: `multiplicador` labels of each number from `inicial` to `final`, the
// number in LINHA2 (4 digits below 10000, else 6). False (and nothing written) when a field is
// 0 or below.
bool montaIntervalo(TdtmAplicativo& api, int inicial, int final, int multiplicador);

// ETIQUETAMRG in insertion order.
std::vector<EtiquetaMrg> leEtiquetasMrg(TdtmAplicativo& api);

// The A4 adjustments: a difference starting with "-" is minus the number of its digits; any
// other text is a whole number (vk::core::ConversionError when it is not); empty is 0.
int diferencaA4(const QString& texto);
AjustesA4 lerConfigA4(ConfigGeralStore& config);
void gravaConfigA4(ConfigGeralStore& config, const AjustesA4& a);

// The digits of a product code zero-filled to 2, 4, 6 or 8 places.
QString codigoPreenchido(qint64 codigo);

} // namespace vk::etiquetas
