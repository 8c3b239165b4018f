#include "frmMercadorias_PERDAS.h"

#include "EntradasEstoque.h"

#include <core/negocio/frmFuncoesAplicativo.h>
#include <core/ger_uteis.h>
#include <data/Operacao.h>
#include <data/dtmAplicativo.h>
#include <data/dtmReceber.h>
#include <platform/db/Table.h>
#include <platform/ui/RadioGroup.h>

#include <QLineEdit>
#include <QToolButton>

namespace {

constexpr auto coluna = &TfrmCadastroPadrao::colunaGrade;

TfrmCadastroPadrao::Parametros parametrosPerdas(const Contexto& ctx, TdtmAplicativo& aplicativo, vk::db::Table* tabela)
{
    TfrmCadastroPadrao::Parametros p;
    p.chaveForm = QStringLiteral("frmMercadorias_PERDAS");
    p.titulo = QStringLiteral("Cadastro de perdas de estoque");
    p.palavra = QStringLiteral("perda de estoque");
    p.conexao = &aplicativo;
    p.contexto = ctx;
    p.contexto.aplicativo = &aplicativo;
    p.tabela = tabela;
    p.sqlBrowse = {QStringLiteral("Select t.*, t.rdb$db_key chave_linha from TROCAMERCADORIAS t"),
                   QStringLiteral("where (t.operacao='PERDAS')"), {}, {}, {}, {}, {}, QStringLiteral("Order by t.data_troca desc")};
    p.campoChave = QStringLiteral("COD_TROCA");
    p.primeiroCampo = QStringLiteral("edtCodBarras");
    p.perguntaSalvar = QString::fromUtf8("Confirma lançamento?");
    p.perguntaEliminar = QString::fromUtf8("Eliminar lançamento?");
    p.tituloEliminar = QStringLiteral("Pergunta");
    p.obrigatorios = {{QStringLiteral("NOM_MER_ENT"), QString::fromUtf8("Motivo não informado.")}};
    p.colunas = {coluna(QString::fromUtf8("Código"), QStringLiteral("COD_MER_DEV"), 70),
                 coluna(QStringLiteral("Produto"), QStringLiteral("NOM_MER_DEV"), 260),
                 coluna(QStringLiteral("Data"), QStringLiteral("DATA_TROCA"), 90),
                 coluna(QStringLiteral("Quantidade"), QStringLiteral("QTD_MER_DEV"), 90),
                 coluna(QString::fromUtf8("Operação"), QStringLiteral("OPER_MS_MN"), 70),
                 coluna(QStringLiteral("Motivo da perda"), QStringLiteral("NOM_MER_ENT"), 240),
                 coluna(QStringLiteral("Cliente / fornecedor"), QStringLiteral("NOM_CLI"), 240)};
    return p;
}

} // namespace

TfrmMercadorias_PERDAS::TfrmMercadorias_PERDAS(const Contexto& ctx, TdtmAplicativo& aplicativo, QWidget* parent)
    : TfrmEntradaEstoque(ctx, aplicativo, &parametrosPerdas, parent)
{
    setObjectName(QStringLiteral("frmMercadorias_PERDAS"));
}

void TfrmMercadorias_PERDAS::montaRegistro()
{
    montaProduto();
    m_painel.edit(pnlRegistro, QStringLiteral("Quantidade"), QStringLiteral("QTD_MER_DEV"), 12);
    m_painel.edit(pnlRegistro, QStringLiteral("Motivo"), QStringLiteral("NOM_MER_ENT"), 50);
    rdgOperacao = new vk::ui::RadioGroup(QString(), pnlRegistro);
    rdgOperacao->setObjectName(QStringLiteral("rdgOperacao"));
    rdgOperacao->setItens({{QStringLiteral("Saida"), QStringLiteral("-")}, {QStringLiteral("Entrada"), QStringLiteral("+")}}, 2);
    rdgOperacao->resize(220, 22);
    m_painel.line(pnlRegistro, QString::fromUtf8("Operação"), rdgOperacao, QStringLiteral("OPER_MS_MN"));
    m_vinculos.vincula(rdgOperacao, QStringLiteral("OPER_MS_MN"));
    edtNomCli = new QLineEdit(pnlRegistro);
    edtNomCli->setObjectName(QStringLiteral("edtNomCli"));
    edtNomCli->setReadOnly(true); // set by the searches, with its code and kind
    edtNomCli->resize(300, 22);
    m_painel.line(pnlRegistro, QStringLiteral("Cliente / Fornecedor"), edtNomCli);
    btnLocalizaFornecedor = new QToolButton(pnlRegistro);
    btnLocalizaFornecedor->setObjectName(QStringLiteral("btnLocalizaFornecedor"));
    btnLocalizaFornecedor->resize(22, 22);
    btnLocalizaCliente = new QToolButton(pnlRegistro);
    btnLocalizaCliente->setObjectName(QStringLiteral("btnLocalizaCliente"));
    btnLocalizaCliente->resize(22, 22);
    if (dialogos()) {
        dialogos()->configuraImagemSpeed(btnLocalizaFornecedor, QStringLiteral("ico-search.bmp"), QStringLiteral("Localizar fornecedores"));
        dialogos()->configuraImagemSpeed(btnLocalizaCliente, QStringLiteral("ico-search.bmp"), QStringLiteral("Localizar clientes"));
    }
    m_painel.beside(edtNomCli, btnLocalizaFornecedor);
    m_painel.beside(btnLocalizaFornecedor, btnLocalizaCliente);
    btnLocalizaFornecedor->show(); // made while the window is showing
    btnLocalizaCliente->show();
    connect(btnLocalizaFornecedor, &QToolButton::clicked, this, &TfrmMercadorias_PERDAS::btnLocalizaFornecedorClick);
    connect(btnLocalizaCliente, &QToolButton::clicked, this, &TfrmMercadorias_PERDAS::btnLocalizaClienteClick);
}

void TfrmMercadorias_PERDAS::aoIncluir()
{
    TfrmEntradaEstoque::aoIncluir();
    vk::db::Table& t = *tabela();
    t.FieldByName(QStringLiteral("OPERACAO")).setValue(QStringLiteral("PERDAS"));
    t.FieldByName(QStringLiteral("OPER_MS_MN")).setValue(m_lembrados.operacao);
    t.FieldByName(QStringLiteral("NOM_CLI")).setValue(m_lembrados.nome);
    t.FieldByName(QStringLiteral("CLI_FOR")).setValue(m_lembrados.codigo);
    t.FieldByName(QStringLiteral("TIP_CLIFOR")).setValue(m_lembrados.tipo);
    t.FieldByName(QStringLiteral("NOM_MER_ENT")).setValue(m_lembrados.motivo);
    t.FieldByName(QStringLiteral("COD_EMP")).setValue(funcoes().Load_Cod_Empresa().toInt());
    edtNomCli->setText(m_lembrados.nome);
}

void TfrmMercadorias_PERDAS::btnLocalizaFornecedorClick()
{
    if (modo() != 2)
        return;
    const int codigo = dialogos()->Busca_dados_padrao({QStringLiteral("Fornecedor")}).toInt();
    if (codigo > 0)
        escolheCliFor(codigo, QStringLiteral("F"));
}

void TfrmMercadorias_PERDAS::btnLocalizaClienteClick()
{
    if (modo() != 2)
        return;
    const int codigo = dialogos()->Busca_dados_padrao({QStringLiteral("Cliente")}).toInt();
    if (codigo > 0)
        escolheCliFor(codigo, QStringLiteral("C"));
}

void TfrmMercadorias_PERDAS::escolheCliFor(int codigo, const QString& tipo)
{
    if (modo() != 2 || codigo <= 0)
        return;
    QString nome;
    if (tipo == QLatin1String("F")) {
        nome = m_aplicativo.primeiraLinha(QStringLiteral("FORNECEDORES"), QStringLiteral("CODIGO = :c"), {{QStringLiteral("c"), codigo}},
                                          QStringLiteral("NOME"))
                   .value(QStringLiteral("NOME"))
                   .toString();
    } else if (TdtmReceber* r = m_p.contexto.receber) {
        // Active customers only; an inactive or unknown one leaves the name empty.
        nome = r->primeiraLinha(QStringLiteral("CLIENTES"), QStringLiteral("CODIGO = :c AND ATIVO = :a"),
                                {{QStringLiteral("c"), codigo}, {QStringLiteral("a"), QStringLiteral("A")}}, QStringLiteral("NOME"))
                   .value(QStringLiteral("NOME"))
                   .toString();
    }
    vk::db::Table& t = *tabela();
    t.FieldByName(QStringLiteral("NOM_CLI")).setValue(nome.left(50));
    t.FieldByName(QStringLiteral("CLI_FOR")).setValue(codigo);
    t.FieldByName(QStringLiteral("TIP_CLIFOR")).setValue(tipo);
    edtNomCli->setText(nome.left(50));
}

void TfrmMercadorias_PERDAS::validaCampos()
{
    vk::db::Table& t = *tabela();
    if (t.FieldByName(QStringLiteral("COD_MER_DEV")).AsInteger() <= 0)
        dialogos()->MensagemObrigatorio(QStringLiteral("Montar"), QString::fromUtf8("Produto não informado."));
    if (t.FieldByName(QStringLiteral("QTD_MER_DEV")).AsDecimal().isZero())
        dialogos()->MensagemObrigatorio(QStringLiteral("Montar"), QString::fromUtf8("Quantidade não informada."));
}

void TfrmMercadorias_PERDAS::antesDeGravar(Operacao& op)
{
    TfrmEntradaEstoque::antesDeGravar(op);
    // Read before the post: the move follows the entry as it is stored.
    vk::db::Table& t = *tabela();
    vk::estoque::Perda& p = m_perda;
    p.chave = t.FieldByName(QStringLiteral("COD_TROCA")).AsInteger();
    p.data = t.FieldByName(QStringLiteral("DATA_TROCA")).AsDate();
    p.produto = t.FieldByName(QStringLiteral("COD_MER_DEV")).AsInteger();
    p.nome = t.FieldByName(QStringLiteral("NOM_MER_DEV")).AsString();
    p.quantidade = t.FieldByName(QStringLiteral("QTD_MER_DEV")).AsDecimal();
    p.operacao = t.FieldByName(QStringLiteral("OPER_MS_MN")).AsString();
    m_gravando = {vk::estoque::sinalDaPerda(p), t.FieldByName(QStringLiteral("NOM_CLI")).AsString(),
                  t.FieldByName(QStringLiteral("CLI_FOR")).AsInteger(), t.FieldByName(QStringLiteral("TIP_CLIFOR")).AsString(),
                  t.FieldByName(QStringLiteral("NOM_MER_ENT")).AsString()};
}

void TfrmMercadorias_PERDAS::depoisDeGravar(Operacao&)
{
    vk::estoque::movimentaPerda(funcoes(), m_perda, vk::estoque::sinalDaPerda(m_perda));
}

void TfrmMercadorias_PERDAS::depoisDeSalvar(int)
{
    m_lembrados = m_gravando; // only what was kept starts the next entry
}

void TfrmMercadorias_PERDAS::eliminaRegistro(Operacao& op, int chave)
{
    const vk::estoque::Perda p = vk::estoque::lePerda(op.aplicativo(), chave);
    if (p.chave == 0)
        return;
    vk::estoque::movimentaPerda(funcoes(), p, vk::estoque::sinalContrario(vk::estoque::sinalDaPerda(p)));
    vk::estoque::eliminaEntrada(op.aplicativo(), chave, QStringLiteral("PERDAS"));
}
