#pragma once
// The report column layouts (FORMATMRG): which fields a printout shows, in which order, under
// which title and how wide, kept under a layout code with its size row under the code plus 100.
// The supplier, customer and product reports, the address labels, the service-order search and
// the configured Argox label read them; the layout editor seeds and rewrites them here.
#include <QString>

#include <utility>
#include <vector>

class TdtmAplicativo;

namespace vk::etiquetas {

inline constexpr int kLayoutEtiquetaArgox = 13;

// One field of a layout as the editor shows it.
struct CampoLayout {
    QString nome;   // NOM_CAMPO, upper case
    QString titulo; // TIT_CAMPO (the label line, the free text of the Argox label)
    int ordem = 0;
    int tamanho = 0;
    int fonte = 0;  // AUX_1
    int linha = 0;  // AUX_2
    int coluna = 0; // AUX_3
    QString modeloBarras; // AUX_4
    bool imprimir = false;
};

// The fields a layout code offers, with the order number a new row takes; none for an unknown code.
const std::vector<std::pair<QString, int>>& camposOferecidos(int codigo);

// The size row and the missing field rows of a layout, written once (no commit). The Argox
// label's size row starts at one across, 30 mm; a report's at 135 columns.
void semeiaLayout(TdtmAplicativo& api, int codigo, int codigoTamanho);
// The layout's rows, sorted by name.
std::vector<CampoLayout> carregaLayout(TdtmAplicativo& api, int codigo);
// The size row: TAM_IMP and ORD_IMP (0 when there is none).
std::pair<int, int> leTamanho(TdtmAplicativo& api, int codigoTamanho);

// "Confirmar": the size row updated (the width for a report when `largura` is 80, 95, 135 or
// 160, else kept; the Argox label's width and columns), every row of the code deleted and the
// rows with a name inserted as given. No commit.
void confirmaLayout(TdtmAplicativo& api, int codigo, int codigoTamanho, const std::vector<CampoLayout>& campos, int largura,
                    int colunas);

} // namespace vk::etiquetas
