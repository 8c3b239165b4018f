#include "frmMercadorias_Producao.h"

#include "EntradasEstoque.h"

#include <core/negocio/frmFuncoesAplicativo.h>
#include <core/ger_uteis.h>
#include <data/ConfigGeral.h>
#include <data/Operacao.h>
#include <data/dtmAplicativo.h>
#include <platform/db/Table.h>

#include <QCheckBox>

namespace {

constexpr auto coluna = &TfrmCadastroPadrao::colunaGrade;

TfrmCadastroPadrao::Parametros parametrosProducao(const Contexto& ctx, TdtmAplicativo& aplicativo, vk::db::Table* tabela)
{
    TfrmCadastroPadrao::Parametros p;
    p.chaveForm = QStringLiteral("frmMercadorias_Producao");
    p.titulo = QString::fromUtf8("Cadastro de produção de estoque");
    p.palavra = QString::fromUtf8("produção de estoque");
    p.conexao = &aplicativo;
    p.contexto = ctx;
    p.contexto.aplicativo = &aplicativo;
    p.tabela = tabela;
    p.sqlBrowse = {QStringLiteral("Select t.*, t.rdb$db_key chave_linha from TROCAMERCADORIAS t"),
                   QStringLiteral("where (t.operacao='PRODUCAO')"), {}, {}, {}, {}, {}, QStringLiteral("Order by t.data_troca desc")};
    p.campoChave = QStringLiteral("COD_TROCA");
    p.primeiroCampo = QStringLiteral("edtCodBarras");
    p.perguntaSalvar = QString::fromUtf8("Confirma lançamento?");
    p.perguntaEliminar = QString::fromUtf8("Eliminar lançamento?");
    p.tituloEliminar = QStringLiteral("Pergunta");
    p.colunas = {coluna(QString::fromUtf8("Código"), QStringLiteral("COD_MER_DEV"), 70),
                 coluna(QStringLiteral("Produto"), QStringLiteral("NOM_MER_DEV"), 300),
                 coluna(QStringLiteral("Data"), QStringLiteral("DATA_TROCA"), 90),
                 coluna(QStringLiteral("Quantidade"), QStringLiteral("QTD_MER_DEV"), 90),
                 coluna(QString::fromUtf8("Observação"), QStringLiteral("NOM_MER_ENT"), 300)};
    return p;
}

} // namespace

TfrmMercadorias_Producao::TfrmMercadorias_Producao(const Contexto& ctx, TdtmAplicativo& aplicativo, QWidget* parent)
    : TfrmEntradaEstoque(ctx, aplicativo, &parametrosProducao, parent)
{
    setObjectName(QStringLiteral("frmMercadorias_Producao"));
}

void TfrmMercadorias_Producao::montaRegistro()
{
    montaProduto();
    m_painel.edit(pnlRegistro, QStringLiteral("Quantidade"), QStringLiteral("QTD_MER_DEV"), 12);
    m_painel.edit(pnlRegistro, QString::fromUtf8("Observação"), QStringLiteral("NOM_MER_ENT"), 50);
    chkEstoque2 = m_painel.check(pnlRegistro, QString(), QStringLiteral("ALT_EST_2"));
    chkEstoque2->setObjectName(QStringLiteral("chkEstoque2"));
}

void TfrmMercadorias_Producao::depoisDeAtivar()
{
    TfrmEntradaEstoque::depoisDeAtivar();
    const bool fiscal = parametros().contexto.atual(&Contexto::config) && parametros().contexto.atual(&Contexto::config)->BuscaSimNao(QStringLiteral("chkestoquefiscal"));
    const QString legenda = parametros().contexto.atual(&Contexto::config) ? parametros().contexto.atual(&Contexto::config)->Busca_Valor_Referencia(QStringLiteral("edtEstoqueFiscal")).trimmed() : QString();
    chkEstoque2->setText(legenda.isEmpty() ? QStringLiteral("Estoque fiscal") : legenda);
    chkEstoque2->setVisible(fiscal);
}

void TfrmMercadorias_Producao::btnIncluirClick()
{
    if (modo() != 1)
        return;
    if (parametros().contexto.atual(&Contexto::config) && parametros().contexto.atual(&Contexto::config)->BuscaSimNao(QStringLiteral("chkBaixaautProduto")))
        dialogos()->Confirma(QStringLiteral("Esta configurado para produção automatica do estoque."), QString(), 3);
    TfrmEntradaEstoque::btnIncluirClick();
}

void TfrmMercadorias_Producao::aoIncluir()
{
    TfrmEntradaEstoque::aoIncluir();
    vk::db::Table& t = *tabela();
    for (const char* c : {"COD_CLI", "COD_VEN", "COD_MER_ENT", "QTD_MER_ENT"})
        t.FieldByName(QLatin1String(c)).setValue(0);
    for (const char* c : {"VLR_UNI_MER_DEV", "SUB_TOT_DEV", "VLR_UNI_MER_ENT", "SUB_TOT_ENT"})
        t.FieldByName(QLatin1String(c)).setValue(vk::Decimal());
    t.FieldByName(QStringLiteral("OPERACAO")).setValue(QStringLiteral("PRODUCAO"));
    t.FieldByName(QStringLiteral("COD_EMP")).setValue(funcoes().Load_Cod_Empresa().toInt());
    t.FieldByName(QStringLiteral("ALT_EST_2")).setValue(QStringLiteral("F"));
}

void TfrmMercadorias_Producao::validaCampos()
{
    vk::db::Table& t = *tabela();
    if (t.FieldByName(QStringLiteral("COD_MER_DEV")).AsInteger() < 1)
        dialogos()->MensagemObrigatorio(QStringLiteral("Montar"), QString::fromUtf8("Produto não informado."));
    if (t.FieldByName(QStringLiteral("QTD_MER_DEV")).AsDecimal().isZero())
        dialogos()->MensagemObrigatorio(QStringLiteral("Montar"), QStringLiteral("Quantidade não informada..."));
}

bool TfrmMercadorias_Producao::confirmaGravacao()
{
    vk::db::Table& t = *tabela();
    if (!vk::estoque::temFicha(m_aplicativo, t.FieldByName(QStringLiteral("COD_MER_DEV")).AsInteger()))
        return dialogos()->Confirma(QString::fromUtf8("Este produto não é composto, deseja gravar a produção ? "), QStringLiteral("Pergunta"), 12);
    return true;
}

void TfrmMercadorias_Producao::antesDeGravar(Operacao& op)
{
    TfrmEntradaEstoque::antesDeGravar(op);
    // Read before the post: the moves follow the entry as it is stored.
    vk::db::Table& t = *tabela();
    vk::estoque::Producao& p = m_gravando;
    p.chave = t.FieldByName(QStringLiteral("COD_TROCA")).AsInteger();
    p.data = t.FieldByName(QStringLiteral("DATA_TROCA")).AsDateTime().date();
    p.produto = t.FieldByName(QStringLiteral("COD_MER_DEV")).AsInteger();
    p.nome = t.FieldByName(QStringLiteral("NOM_MER_DEV")).AsString();
    p.quantidade = t.FieldByName(QStringLiteral("QTD_MER_DEV")).AsDecimal();
    p.estoque2 = t.FieldByName(QStringLiteral("ALT_EST_2")).AsString() == QLatin1String("T");
    p.empresa = QStringLiteral("0") + QString::number(t.FieldByName(QStringLiteral("COD_EMP")).AsInteger());
}

void TfrmMercadorias_Producao::depoisDeGravar(Operacao&)
{
    vk::estoque::movimentaProducao(funcoes(), m_gravando);
}

void TfrmMercadorias_Producao::eliminaRegistro(Operacao& op, int chave)
{
    const vk::estoque::Producao p = vk::estoque::leProducao(op.aplicativo(), chave);
    if (p.chave == 0)
        return;
    vk::estoque::estornaProducao(funcoes(), p);
    vk::estoque::eliminaEntrada(op.aplicativo(), chave, QStringLiteral("PRODUCAO"));
}
