// Prices, costs and margins of the product register (values tab).
#include "frmMercadorias_V2.h"

#include "registers/products/rules/PrecoProduto.h"

#include <base/frmfuncvkq.h>
#include <core/negocio/frmFuncoesAplicativo.h>
#include <core/ger_uteis.h>
#include <data/Operacao.h>
#include <data/dtmAplicativo.h>
#include <platform/db/Query.h>
#include <platform/db/Table.h>

#include <QLineEdit>
#include <QToolButton>

// Wires the price, cost and stock fields of the form to handlers that keep margins and sale prices
// in step. Leaving a margin works out its price and leaving a price works out its margin, both
// through rules that return a list of column writes. The shared flag recalcula decides whether the
// margin-to-price direction runs, while the stock field is guarded by a read-only test on entry
// and a password on exit. A further group computes the cost of composite products, where the old
// cost has to be captured before a save and used after it.
void TFrmMercadorias_V2::ligaEventosPrecos()
{
    aoSair(QStringLiteral("LUCRO"), [this] { CalculaLucro(tipoPreco1()); });
    aoSair(QStringLiteral("LUCRO2"), [this] { CalculaLucro(2); });
    aoSair(QStringLiteral("LUCRO3"), [this] { CalculaLucro(3); });
    // The column is chosen once, at wiring, while the lambda asks tipoPreco1() again on each exit,
    // so the two agree only as long as its result stays the same.
    aoSair(vk::produto::colunaPreco(tipoPreco1()), [this] { CalculaLucroInverso(tipoPreco1()); });
    aoSair(QStringLiteral("VLR_VEN_2"), [this] { CalculaLucroInverso(2); });
    aoSair(QStringLiteral("VLR_VEN_3"), [this] { CalculaLucroInverso(3); });
    aoSair(QStringLiteral("VLR_CUS"), [this] { edtVlrCusExit(); });
    aoSair(QStringLiteral("QTD_EST"), [this] { edtQtdEstExit(); });
    aoEntrar(vk::produto::colunaPreco(tipoPreco1()), [this] { edtVendaEnter(); });
    aoEntrar(QStringLiteral("QTD_EST"), [this] { edtQtdEstEnter(); });
    connect(btnCalculaVenda1, &QToolButton::clicked, this, [this] { btnCalculaVendaClick(1); });
    connect(btnCalculaVenda2, &QToolButton::clicked, this, [this] { btnCalculaVendaClick(2); });
    connect(btnCalculaVenda3, &QToolButton::clicked, this, [this] { btnCalculaVendaClick(3); });
}

namespace {

bool editando(vk::db::Table& t)
{
    return t.Active() && (t.State() == vk::db::DataSetState::Insert || t.State() == vk::db::DataSetState::Edit);
}

} // namespace

void TFrmMercadorias_V2::CalculaLucro(int tipo)
{
    // After the user refuses the update in edtVlrCusExit, recalcula stays false and leaving a
    // margin field changes no price, until a later yes or a click on a calculate button.
    if (!recalcula || !editando(*m_tabela))
        return;
    vinculos().grava();
    for (const vk::produto::Escrita& e :
         vk::produto::precoDaMargem(tipo, [this](const QString& c) { return valorCampo(c); }, vk::produto::regraDaLoja(parametros().contexto)))
        defineCampo(e.coluna, e.valor);
}

// The counterpart of CalculaLucro does not look at recalcula, so a typed price adjusts its margin
// even while automatic price updates are off.
void TFrmMercadorias_V2::CalculaLucroInverso(int tipo)
{
    if (!editando(*m_tabela))
        return;
    vinculos().grava();
    for (const vk::produto::Escrita& e :
         vk::produto::margemDoPreco(tipo, [this](const QString& c) { return valorCampo(c); }, vk::produto::regraDaLoja(parametros().contexto)))
        defineCampo(e.coluna, e.valor);
}

void TFrmMercadorias_V2::btnCalculaVendaClick(int preco)
{
    // Button 1 follows the configured first price type; 2 and 3 are used as they are.
    const int tipo = preco == 1 ? tipoPreco1() : preco;
    focaCampo(vk::produto::colunaPreco(tipo));
    // Must be set before CalculaLucro, which otherwise returns at once. It stays on afterwards, so
    // margin exits recalculate again too.
    recalcula = true;
    CalculaLucro(tipo);
}

void TFrmMercadorias_V2::edtVendaEnter()
{
    if (!m_cfg.quatroCasas || !editando(*m_tabela))
        return;
    vinculos().grava();
    if (!valorCampo(QStringLiteral("LUCRO")).isZero())
        defineCampo(QStringLiteral("CUSTO_OPE"), valorCampo(QStringLiteral("VLR_COM_4")));
}

void TFrmMercadorias_V2::edtVlrCusExit()
{
    if (!editando(*m_tabela))
        return;
    vinculos().grava();
    // The answer is kept in the member, not just used here, so a refusal also holds for later
    // margin exits. The letter code is refreshed either way, because it depends on the cost alone.
    recalcula = dialogos()->Confirma(QStringLiteral("Atualizar valores de venda ?"), QStringLiteral("Pergunta"), 12);
    if (recalcula) {
        CalculaLucro(tipoPreco1());
        CalculaLucro(2);
        CalculaLucro(3);
    }
    atualizaValorLetras();
}

// The average cost in the workstation's letter code; an empty letter table leaves the field.
void TFrmMercadorias_V2::atualizaValorLetras()
{
    if (!biblioteca() || !editando(*m_tabela))
        return;
    const QString letras = biblioteca()->ConverteRL(
        TfrmFuncoesAplicativo::formataNumero(QStringLiteral("#,##0.00"), valorCampo(QStringLiteral("VLR_CUS")).toDouble()));
    if (!letras.isEmpty())
        defineCampo(QStringLiteral("VALORLETRAS"), letras);
}

// The stock is typed only when no other register keeps it: per-company stock, size/colour
// variants or purchase lots make the field read-only.
bool TFrmMercadorias_V2::estoqueSomenteLeitura()
{
    if (m_cfg.estoquePorEmpresa)
        return true;
    // Without an open table there is no product to test, and the field stays editable.
    if (!m_tabela->Active())
        return false;
    if (m_cfg.grade && m_tabela->FieldByName(QStringLiteral("TEM_GRADE")).AsString() == QLatin1String("T"))
        return true;
    if (m_cfg.lotes) {
        vk::db::Query q(m_aplicativo.dtbAplicativo, &m_aplicativo.ibtAplicativo);
        q.setSql(QStringLiteral("select sum(qtd_disp) disponivel, sum(qtd_lote) somaQtd from lotes_compra\n"
                                "where tipo_ope = 'C' and cod_mer = :c"));
        q.setParam(QStringLiteral("c"), m_tabela->FieldByName(QStringLiteral("COD_RED")).AsInteger());
        q.Open();
        // A sum without grouping gives one row even when no lot matches, so the totals are tested
        // as well as IsEmpty. Lots that are used up still count: disponivel 0 with somaQtd 50
        // locks the field.
        const bool temLotes = !q.IsEmpty() && (!q.FieldByName(QStringLiteral("disponivel")).AsDecimal().isZero() ||
                                               !q.FieldByName(QStringLiteral("somaQtd")).AsDecimal().isZero());
        q.Close();
        if (temLotes)
            return true;
    }
    return false;
}

void TFrmMercadorias_V2::edtQtdEstEnter()
{
    // Decided anew on each entry, since the answer depends on the current product.
    if (auto* e = qobject_cast<QLineEdit*>(campo(QStringLiteral("QTD_EST"))))
        e->setReadOnly(estoqueSomenteLeitura());
}

bool TFrmMercadorias_V2::edtQtdEstExit()
{
    // The password concerns changes to an existing product whose opening values were loaded; a new
    // product in Insert state takes its stock freely.
    if (!m_cfg.senhaEstoque || !m_tabela->Active() || m_tabela->State() != vk::db::DataSetState::Edit || !valoresAbertos)
        return true;
    vinculos().grava();
    // Compared at three decimal places, so a stock opened as 10 and read back as 10.0004 counts as
    // unchanged and asks nothing.
    if (ArredondaCasas(3, valorCampo(QStringLiteral("QTD_EST"))) == estoqueAberto)
        return true;
    // Fails closed: a cancelled prompt, wrong answers or an unreadable stored password refuse.
    if (dialogos()->pede_senha(QString::fromUtf8("Senha de alteração do estoque"), QString(), QStringLiteral("SenhaEstoque")))
        return true;
    defineCampo(QStringLiteral("QTD_EST"), estoqueAberto);
    focaCampo(QStringLiteral("QTD_EST"));
    return false;
}

// ---- Composite products ----

vk::Decimal TFrmMercadorias_V2::somaCustoComposto(int codigo)
{
    return vk::produto::somaCustoComposto(m_aplicativo, codigo, m_aplicativo.CasasDecimaisVenda);
}

void TFrmMercadorias_V2::custoCompostoDaFicha(int codigo)
{
    const vk::Decimal custo = somaCustoComposto(codigo);
    // A zero or negative sum leaves the stored costs as they are.
    if (custo <= 0)
        return;
    Operacao op(parametros().contexto);
    // One value goes to all three cost columns, directly in the database, so the grid is reopened
    // once the operation is stored.
    op.aplicativo().UPDATEFILE(QStringLiteral("MERCADORIAS"), QStringLiteral("vlr_com = :v, vlr_cus = :v, custo_ope = :v"),
                               QStringLiteral("cod_red = :c"), {{QStringLiteral("c"), codigo}, {QStringLiteral("v"), custo}});
    if (!Tger_uteis::gravou(op))
        return;
    dialogos()->ReopenGrid(browse(), grid, edtPesquisa, false);
}

void TFrmMercadorias_V2::custoCompostoAntesDeGravar()
{
    // Cleared first, so an early return cannot leave a cost from a previous save for
    // custoCompostoDepoisDeGravar.
    temCustoComponente = false;
    if (!m_cfg.fichaProduto)
        return;
    // The empty first entry lets the setting 1 to 3 index the array directly: 2 reads VLR_CUS.
    // Other values capture nothing.
    static const char* const kColunas[] = {"", "CUSTO_OPE", "VLR_CUS", "VLR_COM"};
    const int c = m_cfg.campoCustoComposto;
    if (c < 1 || c > 3)
        return;
    custoComponenteAntes = valorCampo(QLatin1String(kColunas[c]));
    temCustoComponente = true;
}

void TFrmMercadorias_V2::custoCompostoDepoisDeGravar(Operacao& op)
{
    if (!temCustoComponente)
        return;
    // Each captured cost is used once. The adjustment runs inside the caller's operation, with the
    // cost held before the save.
    temCustoComponente = false;
    const int codigo = m_tabela->FieldByName(QStringLiteral("COD_RED")).AsInteger();
    vk::produto::Ajusta_Custo_de_produto_composto(op.aplicativo(), codigo, custoComponenteAntes, m_aplicativo.CasasDecimaisVenda);
}
