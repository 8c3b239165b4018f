#pragma once
// The item tab of the coupon sales report: the item query (one row per sold item with its
// coupon and product; the filters on the numbered lines 15 to 46, the order on line 50) and the
// date, date-and-tax and delivery queries that carry the same filters on their own lines. Every
// typed value is read before and bound; a prefix is STARTING WITH a bound text. The record test
// of the barcode interval and the sector, the filter text of the title block, and the rows as
// the models walk them, read once per run.
#include <reports/common/rules/ConsultaRelatorio.h>

#include <platform/db/Decimal.h>

#include <QDate>
#include <QList>
#include <QSet>
#include <QTime>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace vk::db {
class Database;
class Transaction;
}

namespace vk::relatorios::vendas {

enum class OrdemItens { Nome, Barras, Codigo };

// The filters of the tab "Relatório por produtos", as read from the window.
struct FiltroItens {
    bool semCliente = false;                       // "Cupons c/ cliente não informado"
    std::optional<QString> forma;                  // "Forma de pagamento", as typed
    bool segundaForma = false;                     // setting chkSegunda_forma_pag
    std::optional<int> cliente;                    // "Cliente"
    std::optional<int> vendedor;                   // "Vendedor"
    std::optional<int> fornecedor;                 // "Fornecedor"
    std::optional<QList<int>> departamentos;       // "Departamento" (multi-selection)
    std::optional<std::pair<QDate, QDate>> datas;  // "Data de emissão"
    std::optional<std::pair<QDate, QDate>> entrega;// "Data de entrega" (delivery query only)
    std::optional<std::pair<int, int>> numeros;    // "Número do cupom"
    std::optional<int> caixa;                      // "Número do caixa"
    std::optional<QString> nome;                   // "Nome do produto": a prefix
    std::optional<QString> barras;                 // "Código de barras": a prefix
    std::optional<std::pair<int, int>> codigos;    // "Código reduzido"
    std::optional<QString> tributacao;             // "Tributação": the tax code
    std::optional<int> tipoVenda;                  // "Tipo de venda": row 0 'V', 1 'P', other or none 'OS'
    std::optional<int> tributoNfce;                // "Tributos de ICMS - Nfc-e"
    std::optional<int> tributoPC;                  // "Tributos de PIS / COFINS"
    std::optional<int> empresa;                    // "Código da empresa"
    std::optional<std::pair<QTime, QTime>> horas;  // "Hora"
    bool pisCofinsFonte = false;                   // "PIS e COFINS pago na fonte"
    std::optional<bool> estoque;                   // "Produto de estoque": true "Marcados"
    std::optional<QString> localizacao;            // "Localização": a prefix
    std::optional<QString> placa;                  // "Placa de veículo": a prefix
    bool comPlaca = false;                         // "Cupons com placa informada"
    std::optional<bool> faturados;                 // "Cupom faturados": true "só os Faturados"
    bool atoCooperativo = false;                   // "Cupons com ato cooperativo"
    std::optional<QString> subClasse;              // "Sub classifiação"
    std::optional<int> tabela;                     // "Tabela de preços": the entry's digit
    std::optional<QString> modelo;                 // "Tipos de documento": 'MFD', 'NFC-E', 'MAT'
    // Record tests.
    std::optional<int> categoria;                           // "Categoria de Cliente"
    std::optional<std::pair<QString, QString>> intervalo;   // "Código de barras ( por intervalo )"
    std::optional<QString> setor;                           // "Setor"
    OrdemItens ordem = OrdemItens::Nome;
};

// What the chosen model adds to the item query: the pending deliveries on line 39 ('T' pending,
// 'E' when "Pedidos já entregue"), the club's discounted items on line 46 (of one promotion
// when one is chosen).
struct ModeloItens {
    std::optional<bool> entregues;
    bool clube = false;
    std::optional<int> promocao;
};

ConsultaRelatorio consultaItens(const FiltroItens& f, const ModeloItens& m = {});
// Sum of SUB_TOT and QTD_VEN per product and day, grouped as the order asks.
ConsultaRelatorio consultaItensPorData(const FiltroItens& f);
// Sum per day and tax code of the item (ALIQUOTA).
ConsultaRelatorio consultaItensPorDataTributo(const FiltroItens& f);
// The deliveries of ITENS_ENTREGA with their products.
ConsultaRelatorio consultaEntregas(const FiltroItens& f);

// The NFC-e items summed per product and fiscal combination (CFOP, ICMS CST, ICMS and ICMS-ST
// rates); an item without its product still counts. The item tab's filters apply but the
// price table, the document kind (always NFC-e) and the delivery date.
ConsultaRelatorio consultaCfop(const FiltroItens& f);
struct LinhaCfop {
    int codigo = 0;
    QString barras, nome, cfop, cst;
    vk::Decimal total, aliquota, aliquotaSt;
};
std::vector<LinhaCfop> leCfop(vk::db::Database& db, vk::db::Transaction* tr, const ConsultaRelatorio& c);

// The title block's filter text: "Pagto: ", "Cliente: ", "Vendedor: ", "Fornecedor: ",
// "Data: ", "Nummero: " pieces, each ending " | ", of the texts shown (empty: not ticked).
struct TextosFiltro {
    QString forma, cliente, vendedor, fornecedor;
    QString data1, data2;
    QString numero1, numero2;
};
QString textoFiltro(const TextosFiltro& t);

// A barcode's digits read as a number compare with another's by value (leading zeros and
// other characters do not count): -1, 0, 1.
int comparaDigitos(const QString& a, const QString& b);

// The record test of the barcode interval and the sector. The sector's departments are read
// once; with departments chosen too, the answer is whether any of them is in the sector.
class TesteItens {
public:
    TesteItens() = default;
    TesteItens(vk::db::Database& db, vk::db::Transaction* tr, const FiltroItens& f);
    bool passa(const QString& barras, int departamento) const;

private:
    std::optional<std::pair<QString, QString>> m_intervalo;
    bool m_setor = false;
    std::optional<bool> m_composto;
    QSet<int> m_departamentos;
};

// One row of the item query.
struct LinhaItem {
    int codigo = 0;          // COD_RED
    QString barras, nome, unidade, referencia, complemento;
    int ncm = 0;
    int fornecedor = 0;
    int departamento = 0;
    int tributoPC = 0;
    vk::Decimal quantidade, unitario, subtotal, pendente;
    vk::Decimal custoItem, compraItem;                       // VLR_CUS, VLR_COM of the item
    vk::Decimal custoMedio, custoOriginal, compraCadastro;   // VLR_CUS, CUSTO_OPE, VLR_COM of the product
    vk::Decimal descontoClube;
    int promocao = 0;
    int cupom = 0, caixa = 0, cliente = 0, vendedor = 0;
    QDate data;
    QString nomeCliente, forma, placa;
};
std::vector<LinhaItem> leItens(vk::db::Database& db, vk::db::Transaction* tr, const ConsultaRelatorio& c);

// One row of the delivery query.
struct LinhaEntrega {
    int codigo = 0;
    QString barras, nome, referencia, unidade;
    int departamento = 0;
    int cupom = 0, caixa = 0;
    QDate data, entrega;
    vk::Decimal quantidade, unitario, subtotal;
};
std::vector<LinhaEntrega> leEntregas(vk::db::Database& db, vk::db::Transaction* tr, const ConsultaRelatorio& c);

// The department list: the chosen departments, of the sector when asked, by name.
struct Grupo {
    int codigo = 0;
    QString nome;
};
QList<Grupo> leDepartamentos(vk::db::Database& db, vk::db::Transaction* tr, const std::optional<QList<int>>& codigos,
                             const std::optional<QString>& setor);
// The suppliers of the codes, by name (a code not registered keeps an empty name).
QList<Grupo> leFornecedores(vk::db::Database& db, vk::db::Transaction* tr, const QSet<int>& codigos);

} // namespace vk::relatorios::vendas
