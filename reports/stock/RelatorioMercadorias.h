#pragma once
// The pages of the product report, composed through the shared frame: the walk by product or by
// department (department heading before the first product that passes the record test, the
// filter text under the header), the per-company stock, and the print models: the two price
// lists and the five stock conferences.
#include <reports/stock/RelatoriosEstoque.h>
#include <reports/stock/rules/LeiturasMercadorias.h>

#include <registers/common/rules/LayoutsRelatorio.h>

#include <array>

namespace vk::relatorios::mercadorias {

enum class Modelo {
    Lista,              // "Lista preços"
    ConfereEstLan,      // "Conferência de estoque p/ lanç.de acertos"
    ConfEst,            // "Conferência de estoque"
    CompEst,            // "Comparativo de estoque"
    ConferenciaEstRef,  // "Conferência de estoque com referência"
    ListaIndice,        // "Lista preços - com índices configurados"
    UltimasCompras,     // "Conferência estoque com últimas compras"
    ConfCad,            // "Conferência cadastro"
    Sped,               // "Conferência de dados para SPED"
    Lotes,              // "Conferência lotes medicamentos"
    Grade,              // "Conferência produtos de grade"
    Seriais,            // "Conferência de seriais"
    Formatado,          // "Relatório formatado"
};

// The window's settings, read once when it is created; the default headings a title block
// stores in the empty names stay for the window's life.
struct Configuracao {
    bool estoqueFiscal = false;   // chkestoquefiscal: QTD_EST_2 in use
    bool quatroCasas = false;     // chk4casas: prices from VLR_VEN_4
    bool loteCompra = false;      // chkLoteCompra: the reference is the registration number
    bool gradePro = false;        // chkGRADEPRO
    bool estoqueEmpresa = false;  // chkCtrl_x_Estoque: stock per company
    std::array<QString, 3> nomeVenda;
    QString nomeEstoqueFiscal;
    std::array<QString, 8> dataIndice;           // dd/mm/yy
    std::array<vk::Decimal, 8> fatorIndice;      // active when above 0
    bool indiceAtivo(int i) const { return fatorIndice[size_t(i)] > vk::Decimal(0); }
    // Two blanks and the date of each active index, in order.
    QString cabecalhoIndices() const;
    // "N.registro" where lots are in use, else "Referência".
    QString rotuloReferencia() const;
};

// An index factor as stored: "0" + the text read as a number; nothing when it is no number.
std::optional<vk::Decimal> fatorIndice(const QString& texto);
// A stored date with the year cut to two digits (31/12/2024 -> 31/12/24).
QString dataIndice(const QString& texto);

enum class Selecao { Todos, Sobra, Falta };

// The run's choices besides the filters.
struct Opcoes {
    Modelo modelo = Modelo::Lista;
    bool porDepartamento = false;
    bool referencia = false, venda2 = false, vendaMinimo = false;   // chkRef, chkVlr2, chkMin
    bool estoque2 = false, mostrarNome = false, totalizador = false; // chkEst2, chkMostrarnome, chkTotalizado
    Selecao selecao = Selecao::Todos;
    std::optional<int> empresa;   // "Somente estoque da empresa"
    QString textoFiltro;          // printed under the header
    // "Relatório formatado": the user's layout (its rows) and its width (0: 135).
    std::vector<vk::etiquetas::CampoLayout> campos;
    int larguraLayout = 0;
};

// The report width of a model (by department where it differs).
int larguraModelo(const Configuracao& c, const Opcoes& o);

struct FonteMercadorias {
    estoque::Leitura relatorio;    // products, departments, company stock
    estoque::Leitura principal;    // the newest purchases
    std::function<bool(int)> noSetor;
};

// Runs the chosen model over the filtered products; false when the run did not open.
bool imprimeMercadorias(Molde& m, const FonteMercadorias& fonte, Configuracao& c, const Opcoes& o, const FiltroMercadorias& f,
                        const QDate& hoje = QDate::currentDate());

} // namespace vk::relatorios::mercadorias
