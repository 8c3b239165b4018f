#pragma once
// What the label form prints on the Argox printer: the fixed layouts, the raw-file layout
// (Feldrin), the label the user lays out in the layout editor and the gondola labels. Each
// run walks the label queue and drives an ImpressoraArgox; gondola 4 is a page of the report
// engine for an ordinary printer.
#include "ArgoxPpla.h"

#include <platform/db/Decimal.h>
#include <platform/report/ReportDocument.h>

#include <QString>
#include <QVariantMap>

#include <functional>
#include <vector>

class TdtmAplicativo;

namespace vk::etiquetas {

// A queue row with its product, as the Argox runs read them: only rows whose quantity is above
// 0 and whose product exists.
struct ItemArgox {
    QVariantMap fila;
    QVariantMap produto;
    vk::Decimal quantidade;
};
std::vector<ItemArgox> leFilaArgox(TdtmAplicativo& api, const QString& ordem = QStringLiteral("NOME"));

// The shop's texts and the form's values that labels print.
struct TextosArgox {
    QString nomeLoja;       // the fixed shop line of some layouts (a setting)
    QString empresaNome;
    QString empresaFone;
    QString nomeVenda2;     // the name given to the second price (edtVenda2)
    QString textoParametro; // "Texto para linha parametro"
};

struct LayoutArgox {
    QString nome;    // radio button name, the stored ModeloEtiqueta
    QString legenda;
    int colunas = 1;
};
// The 25 fixed layouts in the order of the tab (the last one is Feldrin).
const std::vector<LayoutArgox>& layoutsArgox();

// One element of the configured label (FORMATMRG code 13).
struct ElementoConfigurado {
    QString campo;  // NOM_CAMPO
    QString titulo; // TIT_CAMPO
    int fonte = 0, linha = 0, coluna = 0, tamanho = 0;
    QString modeloBarras;
};
struct EtiquetaConfigurada {
    int colunas = 0; // labels across; a missing size row reads as one across
    int larguraMm = 0;
    std::vector<ElementoConfigurado> elementos;
};
EtiquetaConfigurada leEtiquetaConfigurada(TdtmAplicativo& api);
// The value of a configured field name (Load_Valor_do_campo).
QString valorDoCampo(const QString& campo, const QVariantMap& produto, const TextosArgox& textos);

class ImpressaoArgox {
public:
    ImpressaoArgox(ImpressoraArgox& impressora, const QString& porta, const QString& enderecoRede, const TextosArgox& textos);

    // The pause after each printed row (milliseconds); the program waits letting events run.
    std::function<void(int)> pausa;

    // A fixed layout by name; false when the name is none of them (nothing printed).
    bool preConfigurada(const QString& layout, const std::vector<ItemArgox>& itens);
    // The raw-file layout: Etiqueta.txt in the work folder, sent to the port. `inicializa` sends
    // the printer's set-up first (once per opening of the label form).
    void feldrin(const std::vector<ItemArgox>& itens, const vk::Decimal& multiplicador, bool inicializa,
                 const QString& pastaTrabalho = QStringLiteral("C:\\DriveVKQ"));
    void configurada(const EtiquetaConfigurada& etiqueta, const std::vector<ItemArgox>& itens);
    // Gondola modes 1 to 3: one label per queue row.
    void gondola(int modo, const std::vector<ItemArgox>& itens);

    // The first failure of the run (an unknown port, a port or file that did not take the
    // bytes); empty when everything went.
    QString erro() const;

private:
    void abre();
    void imprimeFecha(int pausaMs);

    ImpressoraArgox& m_imp;
    QString m_porta;
    QString m_endereco;
    TextosArgox m_textos;
    QString m_erro;
};

// Gondola 4: the labels drawn on an ordinary printer's page (A4 portrait).
vk::report::Document gondola4(const std::vector<ItemArgox>& itens);

} // namespace vk::etiquetas
