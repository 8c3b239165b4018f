#pragma once
// The reads of the product report: the product query of numbered lines (every typed value bound),
// the record test run on each row, the departments of the walk by department, and what the stock
// models read besides the product: the stock of each company (one read per run) and the newest
// purchases of a product (main connection).
#include <platform/db/Decimal.h>
#include <registers/labels/rules/FilaEtiquetas.h>

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace vk::db {
class Database;
class Transaction;
class Query;
}

namespace vk::relatorios {
class ConsultaRelatorio;
}

namespace vk::relatorios::mercadorias {

// "Ordem de listagem".
enum class Ordem { CodigoReduzido, CodigoBarras, Nome, Referencia, Ncm, NaturezaReceita, UltimaCompra };

// The filters of "Seleção de dados", each on its own line of the product query.
struct FiltroMercadorias {
    std::optional<std::pair<int, int>> codigos;              // "Código reduzido"
    std::optional<QString> barrasInicio;                     // "Código de barras igual a": a prefix
    std::optional<QString> barrasDiferente;                  // "Diferente de"
    std::optional<QString> nome;                             // "Nome do produto - inicio"
    std::optional<QList<int>> departamentos;                 // "Departamento ( multi seleção )"
    std::optional<int> fornecedor;                           // "Fornecedor"
    std::optional<QString> referencia;                       // "Referência": a prefix
    std::optional<QString> localizacao;                      // "Localização": a prefix
    std::optional<bool> produtoEstoque;                      // "Produto de estoque": marked or not
    bool ncmZero = false, ncmMaior = false;                  // "Código NCM = 0", "> 0"
    bool estoqueNegativo = false, estoquePositivo = false, estoqueZero = false;
    bool estoque2Positivo = false, estoque2Zero = false, estoque2Negativo = false;
    bool vendaPositiva = false, vendaZero = false, venda2Positiva = false, custoZero = false;
    std::optional<int> pisCofins;                            // "Tributação de PIS e COFINS"
    std::optional<std::pair<QDate, QDate>> dataCadastro;     // "Data da alteracão de preços" (DATA_CAD)
    bool minimo = false, maximo = false;
    std::optional<QString> icmsEcf;                          // "Tributação ICMS ( modelo ECF )": ICM_PROG
    std::optional<bool> ativos;                              // "Produtos": active or inactive
    std::optional<int> icmsNfce, icmsNfe;
    std::optional<bool> grade;                               // "Grade": Sim or Não
    std::optional<std::pair<QDate, QDate>> validade;         // "Data de validade"
    bool pisCofinsFonte = false, balanca = false;
    std::optional<QList<int>> fornecedores;                  // "Fornecedor ( multi seleção )"
    std::optional<std::pair<QDate, QDate>> ultimaVenda;      // "Data última venda"
    std::optional<QString> nomeQualquer;                     // "Nome do produto - qualquer posicao"

    // The record test, run on each row read.
    bool codigosGerados = false;                             // barcode of 1 to 6 digits
    std::optional<std::pair<QString, QString>> faixaBarras;  // "Código de barras ( por intervalo )"
    std::optional<QString> departamentoComposto;             // departments whose name starts so
    std::optional<QString> setor;                            // "Setor"

    Ordem ordem = Ordem::CodigoReduzido;
};

// Where each filter goes in a query, and the supplier columns it compares; -1: not there. The
// inventory book writes the same filters on lines of its own.
struct LinhasFiltro {
    int codigos, barras, diferente, nome, departamentos, fornecedor, referencia, localizacao, produtoEstoque, ncmZero, ncmMaior,
        estoqueNegativo, estoque2Positivo, estoque2Zero, estoque2Negativo, vendaPositiva, vendaZero, estoquePositivo, estoqueZero, pisCofins,
        dataCadastro, minimo, icmsEcf, ativos, icmsNfce, grade, maximo, validade, pisCofinsFonte, balanca, fornecedores, ultimaVenda,
        venda2Positiva, icmsNfe, custoZero, nomeQualquer;
    const char* colunaFornecedor;
    const char* colunaFornecedores;
};
// Writes the filters' clauses into their lines, a clause that shares a line after the other.
void escreveFiltros(ConsultaRelatorio& c, const FiltroMercadorias& f, const LinhasFiltro& n);

// The product query: 61 lines, the filters on lines 9 to 48, the order on line 60.
ConsultaRelatorio consultaMercadorias(const FiltroMercadorias& f);
// The lot query (lots of purchases still holding stock) and the grid query (grid items): the
// same filters on lines 11 to 39, less those of the record test, the taxes of the electronic
// documents, grid, maximum stock, validity and last sale; their own order on line 50.
ConsultaRelatorio consultaLotes(const FiltroMercadorias& f);
ConsultaRelatorio consultaGrade(const FiltroMercadorias& f);

struct Lote {
    int codigo = 0, fornecedor = 0, nota = 0;
    QString nome, registro, generico, apresentacao, nomeFornecedor, lote;
    vk::Decimal venda, venda4, custo, estoque, recebida, disponivel;
    QDate compra, fabricacao, validade;
};
QList<Lote> lotes(vk::db::Database& db, vk::db::Transaction* tr, const FiltroMercadorias& f);

struct ItemGrade {
    int codigo = 0, produtoDoItem = 0;
    QString barras, nome, referencia;
    vk::Decimal estoque, venda;
    QString barrasItem, nomeItem;
    vk::Decimal quantidade;
};
QList<ItemGrade> itensGrade(vk::db::Database& db, vk::db::Transaction* tr, const FiltroMercadorias& f);

struct Mercadoria {
    int codigo = 0;
    QString nome, referencia, barras, unidade, valorLetras, localizacao, icmProg, codAnterior, apelido, classeFiscal, sitTrib, subClasse;
    int departamento = 0, fornecedor = 0, garantia = 0, triPc = 0, triIcm = 0, triNfce = 0, ncm = 0, naturezaReceita = 0;
    vk::Decimal venda, venda2, venda3, venda4, estoque, estoque2, minimo, maximo, custo, compra, custoOperacional, lucro, lucro2, lucro3,
        aliquotaIcms;
    QDate ultimaCompra, ultimaVenda, cadastro, validade;
};

// The record test's sets, worked out once per run: the departments whose name starts with the
// typed text and the sector test of a department (the window asks the business library, once
// per department).
struct TesteRegistro {
    QList<int> departamentosCompostos;
    std::function<bool(int)> noSetor;
};
TesteRegistro preparaTeste(vk::db::Database& db, vk::db::Transaction* tr, const FiltroMercadorias& f, std::function<bool(int)> noSetor);
// "Códigos gerados": the barcode's digits are 1 to 6.
bool codigoGerado(const QString& barras);
// The record test on a row; the sector is tested by product only in the walk by product.
bool passaRegistro(const Mercadoria& m, const FiltroMercadorias& f, const TesteRegistro& t, bool setorPorProduto);

// The rows of the product query in its order.
QList<Mercadoria> mercadorias(vk::db::Database& db, vk::db::Transaction* tr, const FiltroMercadorias& f);

struct Departamento {
    int codigo = 0;
    QString nome;
};
// The departments of the walk by department: the chosen ones and, with a sector, only its own;
// by code when the order is "Código reduzido", else by name.
QList<Departamento> departamentos(vk::db::Database& db, vk::db::Transaction* tr, const FiltroMercadorias& f);

// The stock of each company by product (company order), all companies or only `empresa`.
using EstoquesEmpresa = QHash<int, QList<std::pair<int, vk::Decimal>>>;
EstoquesEmpresa estoquesEmpresa(vk::db::Database& db, vk::db::Transaction* tr, std::optional<int> empresa);

struct Compra {
    vk::Decimal quantidade;
    QDate entrada;
};
// The three newest purchases of products, read through one prepared statement.
class UltimasCompras {
public:
    UltimasCompras(vk::db::Database& db, vk::db::Transaction* tr);
    ~UltimasCompras();
    UltimasCompras(const UltimasCompras&) = delete;
    UltimasCompras& operator=(const UltimasCompras&) = delete;
    QList<Compra> de(int produto);

private:
    std::unique_ptr<vk::db::Query> m_q;
};

// The names the formatted report shows for codes: departments, ECF rates and suppliers, read
// once per run.
struct NomesCodigos {
    QHash<int, QString> departamentos, fornecedores;
    QHash<QString, QString> aliquotas;
};
NomesCodigos nomesCodigos(vk::db::Database& db, vk::db::Transaction* tr);

// Every serial number of each product (sold or not), in the order read; one statement.
struct Serial {
    QString numero;
    QDate compra;
};
QHash<int, QList<Serial>> seriais(vk::db::Database& db, vk::db::Transaction* tr);

// The tax rules of the SPED conference, read once per run (main connection).
struct RegraIcms {
    QString cst, cstIpi, cstIpiCompra, cstIpiNtVenda, cstIpiNtCompra;
    vk::Decimal icms, base, mva, icmsSt, ipi;
};
struct RegraPisCofins {
    QString pcEcf, cfopEcf;
    vk::Decimal pis, cofins;
};
struct RegrasSped {
    QHash<int, RegraIcms> icms;      // NF-e and NFC-e rules alike, by COD_TRIB
    QHash<int, RegraPisCofins> pisCofins;
};
RegrasSped regrasSped(vk::db::Database& db, vk::db::Transaction* tr);

// The label list of the chosen products (record test passed), in their order: a product with
// grid items gives one row per item (grid items in use); else one with lots holding stock gives
// itself and one row per lot (lots in use); else itself. Names cut to 70. Read on the main
// connection: the grid items and lots of all products in two statements.
std::vector<vk::etiquetas::LinhaFila> linhasEtiquetas(vk::db::Database& db, vk::db::Transaction* tr, const QList<Mercadoria>& produtos, bool grade, bool lotes);

} // namespace vk::relatorios::mercadorias
