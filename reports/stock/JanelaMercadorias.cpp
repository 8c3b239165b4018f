#include "JanelaMercadorias.h"

#include "CamposMercadorias.h"

#include <reports/common/MoldeRelatorio.h>
#include <reports/common/rules/ValoresDigitados.h>

#include <core/negocio/frmFuncoesAplicativo.h>
#include <core/ger_uteis.h>
#include <data/Operacao.h>
#include <platform/db/DbError.h>
#include <platform/ui/ModalDoor.h>
#include <registers/common/frmFormatMrgIB.h>
#include <registers/labels/mrgEtiquetas.h>
#include <registers/labels/rules/FilaEtiquetas.h>
#include <data/ConfigGeral.h>
#include <data/dtmAplicativo.h>

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

using namespace vk::relatorios;
using namespace vk::relatorios::mercadorias;

namespace {

QString u(const char* s)
{
    return QString::fromUtf8(s);
}

bool sim(const QString& t)
{
    const QString v = t.trimmed().toUpper();
    return v == QLatin1String("SIM") || v == QLatin1String("T");
}

// Two radio buttons that exclude each other, none chosen unless told.
void par(QWidget* dono, QRadioButton* a, QRadioButton* b)
{
    auto* g = new QButtonGroup(dono);
    g->addButton(a);
    g->addButton(b);
}

} // namespace

TMrgMercadoriasBD::TMrgMercadoriasBD(const Contexto& ctx, TfrmRdp& rdp, TdtmAplicativo& aplicativo, QWidget* parent)
    : JanelaRelatorio(ctx, rdp, QStringLiteral("MrgMercadoriasBD"), u("Relatório de produtos"), true, parent, Vestido::Vestido),
      m_aplicativo(aplicativo)
{
    auto* colunas = new QHBoxLayout;
    corpo->addLayout(colunas, 1);

    // ---- models ----
    auto* esquerda = new QVBoxLayout;
    rdLista = opcao(this, "rdLista", u("Lista preços"));
    rdConfereEstLan = opcao(this, "rdConfereEstLan", u("Conferência de estoque p/ lanç.de acertos"));
    rdConfEst = opcao(this, "rdConfEst", u("Conferência de estoque"));
    rdCompEst = opcao(this, "rdCompEst", u("Comparativo de estoque"));
    rdConfCad = opcao(this, "rdConfCad", u("Conferência cadastro"));
    rdFormat = opcao(this, "rdFormat", u("Relatório formatado"));
    rdEtiqueta = opcao(this, "rdEtiqueta", u("Etiqueta de produtos"));
    rdSeriais = opcao(this, "rdSeriais", u("Conferência de seriais"));
    rdconferenciaEst = opcao(this, "rdconferenciaEst", u("Conferência de estoque com referência"));
    rdListaIndice = opcao(this, "rdListaIndice", u("Lista preços - com índices configurados"));
    rdSped = opcao(this, "rdSped", u("Conferência de dados para SPED"));
    rdLotes = opcao(this, "rdLotes", u("Conferência lotes medicamentos"));
    rdGrade = opcao(this, "rdGrade", u("Conferência produtos de grade"));
    rdConfUltimasCompras = opcao(this, "rdConfUltimasCompras", u("Conferência estoque com últimas compras"));
    const QList<QRadioButton*> modelos{rdLista,          rdConfereEstLan, rdConfEst, rdCompEst,           rdConfCad, rdFormat, rdEtiqueta, rdSeriais,
                                       rdconferenciaEst, rdLotes,         rdListaIndice, rdSped, rdGrade, rdConfUltimasCompras};
    QGroupBox* gModelo = grupo(this, u("Modelo"), modelos);
    m_modelos = gModelo->findChild<QButtonGroup*>();
    chkEst2 = new QCheckBox(u("Mostrar estoque 2"), gModelo);
    chkEst2->setObjectName(QStringLiteral("chkEst2"));
    chkMostrarnome = new QCheckBox(u("Mostrar nome"), gModelo);
    chkMostrarnome->setObjectName(QStringLiteral("chkMostrarnome"));
    chkTotalizado = new QCheckBox(u("Totalizador"), gModelo);
    chkTotalizado->setObjectName(QStringLiteral("chkTotalizado"));
    for (QCheckBox* k : {chkEst2, chkMostrarnome, chkTotalizado}) {
        gModelo->layout()->addWidget(k);
        k->setVisible(false);
    }
    for (QRadioButton* r : modelos) {
        connect(r, &QRadioButton::clicked, this, [this, r] { modeloClicado(r); });
        r->installEventFilter(this);
    }
    esquerda->addWidget(gModelo);

    rdCodigoRed = opcao(this, "rdCodigoRed", u("Código reduzido"));
    rdCodigoBar = opcao(this, "rdCodigoBar", u("Código de barras"));
    rdNomeMer = opcao(this, "rdNomeMer", u("Nome do produto"));
    rdReferencia = opcao(this, "rdReferencia", u("Referência"));
    rdNCM = opcao(this, "rdNCM", u("Código NCM"));
    rdReceita = opcao(this, "rdReceita", u("Natureza da receita"));
    rdDataUltimaCompra = opcao(this, "rdDataUltimaCompra", u("Data última compra"));
    esquerda->addWidget(grupo(this, u("Ordem de listagem"), {rdCodigoRed, rdCodigoBar, rdNomeMer, rdReferencia, rdNCM, rdReceita, rdDataUltimaCompra}));
    rdProduto = opcao(this, "rdProduto", u("Por produto"));
    rdSetor = opcao(this, "rdSetor", u("Por departamento"));
    QGroupBox* gImpressao = grupoEmLinha(this, {rdProduto, rdSetor});
    gImpressao->setTitle(u("Modelo de impressão"));
    esquerda->addWidget(gImpressao);
    esquerda->addStretch();
    colunas->addLayout(esquerda);

    // ---- selection ----
    auto* selecao = new QGroupBox(u("Seleção de dados"), this);
    auto* g = new QGridLayout(selecao);
    g->setVerticalSpacing(2);
    int l = 0;
    auto linha = [&](QWidget* rotulo, const QList<QWidget*>& campos) {
        g->addWidget(rotulo, l, 0);
        g->addWidget(emLinha(selecao, campos), l++, 1);
    };
    auto a = [&] { return new QLabel(QStringLiteral("a"), selecao); };
    // A pair of radio buttons one above the other.
    auto empilha = [&](QCheckBox* rotulo, QRadioButton* r1, QRadioButton* r2) {
        auto* w = new QWidget(selecao);
        auto* v = new QVBoxLayout(w);
        v->setContentsMargins(0, 0, 0, 0);
        v->setSpacing(0);
        r1->setParent(w);
        r2->setParent(w);
        v->addWidget(r1);
        v->addWidget(r2);
        g->addWidget(rotulo, l, 0, Qt::AlignTop);
        g->addWidget(w, l++, 1);
        return w;
    };
    edtCod1 = edita(selecao, "edtCod1", 80, 10);
    edtCod2 = edita(selecao, "edtCod2", 80, 10);
    chkCodRed = filtro(selecao, "chkCodRed", u("Código reduzido"), {edtCod1, edtCod2});
    linha(chkCodRed, {edtCod1, a(), edtCod2});
    edtCodBar = edita(selecao, "edtCodBar", 95, 30);
    edtBar2 = edita(selecao, "edtBar2", 95, 30);
    chkNumero = filtro(selecao, "chkNumero", u("Código de barras ( por intervalo )"), {edtCodBar, edtBar2});
    linha(chkNumero, {edtCodBar, a(), edtBar2});
    edtcodbarras = edita(selecao, "edtcodbarras", 130, 30);
    chkBarras = filtro(selecao, "chkBarras", u("Código de barras igual a"), {edtcodbarras});
    linha(chkBarras, {edtcodbarras});
    edtDiferente = edita(selecao, "edtDiferente", 130, 30);
    chkDiferente = filtro(selecao, "chkDiferente", u("Diferente de"), {edtDiferente});
    linha(chkDiferente, {edtDiferente});
    edtNome = edita(selecao, "edtNome", 220, 50);
    maiusculas(edtNome);
    chkNome = filtro(selecao, "chkNome", u("Nome do produto - inicio"), {edtNome});
    linha(chkNome, {edtNome});
    edtnome3 = edita(selecao, "edtnome3", 220, 50);
    chkNome3 = filtro(selecao, "chkNome3", u("Nome do produto - qualquer posicao"), {edtnome3}, false);
    linha(chkNome3, {edtnome3});
    lblDep = new QLabel(selecao);
    chkDepartamento = filtroDepartamentos(selecao, lblDep);
    chkDepartamento->setText(u("Departamento ( multi seleção )"));
    linha(chkDepartamento, {lblDep});
    edtNomeDepart = edita(selecao, "edtNomeDepart", 200, 40);
    maiusculas(edtNomeDepart);
    chkDepartComposta = filtro(selecao, "chkDepartComposta", u("Departamento ( composto )"), {edtNomeDepart}, false);
    linha(chkDepartComposta, {edtNomeDepart});
    edtSetor = lista(selecao, "edtSetor", {}, 200);
    chksetor = filtro(selecao, "chksetor", u("Setor"), {edtSetor});
    linha(chksetor, {edtSetor});
    edtFornecedor = lista(selecao, "edtFornecedor", {}, 220);
    chkFornecedor = filtro(selecao, "chkFornecedor", u("Fornecedor"), {edtFornecedor});
    linha(chkFornecedor, {edtFornecedor});
    lblFonrecedor = new QLabel(selecao);
    lblFonrecedor->setObjectName(QStringLiteral("lblFonrecedor"));
    chkFornecedorMulti = filtroMultiplo(selecao, "chkFornecedorMulti", u("Fornecedor ( multi seleção )"), QStringLiteral("Fornecedor_MULTI"),
                                        {QStringLiteral("m.cod_for"), QStringLiteral("f.codigo")}, lblFonrecedor, m_fornecedores);
    linha(chkFornecedorMulti, {lblFonrecedor});
    edtReferencia = edita(selecao, "edtReferencia", 200, 30);
    chkReferencia = filtro(selecao, "chkReferencia", u("Referência"), {edtReferencia});
    linha(chkReferencia, {edtReferencia});
    edtLocaliz = edita(selecao, "edtLocaliz", 120, 10);
    maiusculas(edtLocaliz);
    chkLocaliz = filtro(selecao, "chkLocaliz", u("Localização"), {edtLocaliz});
    linha(chkLocaliz, {edtLocaliz});
    edtCod = edita(selecao, "edtCod", 60, 9);
    chkCod = filtro(selecao, "chkCod", u("Somente estoque da empresa"), {edtCod});
    linha(chkCod, {edtCod});
    m_linhaEmpresa = edtCod->parentWidget();
    edtData1 = edita(selecao, "edtData1", 95, 10);
    edtData2 = edita(selecao, "edtData2", 95, 10);
    chkDataEmi = filtro(selecao, "chkDataEmi", u("Data da alteracão de preços"), {edtData1, edtData2});
    linha(chkDataEmi, {edtData1, a(), edtData2});
    edtValid1 = edita(selecao, "edtValid1", 95, 10);
    edtValid2 = edita(selecao, "edtValid2", 95, 10);
    chkValidade = filtro(selecao, "chkValidade", u("Data de validade"), {edtValid1, edtValid2}, false);
    linha(chkValidade, {edtValid1, a(), edtValid2});
    edtUltV1 = edita(selecao, "edtUltV1", 95, 10);
    edtUltV2 = edita(selecao, "edtUltV2", 95, 10);
    chkDataUltVenda = filtro(selecao, "chkDataUltVenda", u("Data última venda"), {edtUltV1, edtUltV2}, false);
    linha(chkDataUltVenda, {edtUltV1, a(), edtUltV2});
    edtPis = lista(selecao, "edtPis", {}, 220);
    chkPiscofins = filtro(selecao, "chkPiscofins", u("Tributação de PIS e COFINS"), {edtPis});
    linha(chkPiscofins, {edtPis});
    edtIcmNfce = lista(selecao, "edtIcmNfce", {}, 220);
    chkicmNfce = filtro(selecao, "chkicmNfce", u("Tributação de ICMS para NFCE"), {edtIcmNfce}, false);
    linha(chkicmNfce, {edtIcmNfce});
    edtIcmNfe = lista(selecao, "edtIcmNfe", {}, 220);
    chkicmNfe = filtro(selecao, "chkicmNfe", u("Tributação de ICMS para NFE"), {edtIcmNfe}, false);
    linha(chkicmNfe, {edtIcmNfe});
    edtTributacao = lista(selecao, "edtTributacao", {}, 220);
    chkTribICM = filtro(selecao, "chkTribICM", u("Tributação ICMS ( modelo ECF )"), {edtTributacao});
    linha(chkTribICM, {edtTributacao});
    rbAtivos = opcao(selecao, "rbAtivos", u("Ativos"));
    rbInativos = opcao(selecao, "rbInativos", u("Inativos"));
    par(selecao, rbAtivos, rbInativos);
    rbAtivos->setChecked(true);
    chkProAtivos = filtro(selecao, "chkProAtivos", u("Produtos"), {rbAtivos, rbInativos});
    empilha(chkProAtivos, rbAtivos, rbInativos);
    rMarcados = opcao(selecao, "rMarcados", u("Produtos marcados"));
    rDesmarcados = opcao(selecao, "rDesmarcados", u("Produtos desmarcados"));
    par(selecao, rMarcados, rDesmarcados);
    chkProEstoque = filtro(selecao, "chkProEstoque", u("Produto de estoque"), {rMarcados, rDesmarcados});
    empilha(chkProEstoque, rMarcados, rDesmarcados);
    rdSim = opcao(selecao, "rdSim", u("Sim"));
    rdNao = opcao(selecao, "rdNao", u("Não"));
    par(selecao, rdSim, rdNao);
    rdSim->setChecked(true);
    chkGrade = filtro(selecao, "chkGrade", u("Grade"), {rdSim, rdNao});
    m_linhaGrade = empilha(chkGrade, rdSim, rdNao);
    g->setRowStretch(l, 1);
    colunas->addWidget(selecao, 1);
    colunas->setSpacing(4);
    corpo->setContentsMargins(4, 4, 4, 4);

    // ---- plain filters and print options ----
    auto* direita = new QVBoxLayout;
    auto* simples = new QGroupBox(this);
    auto* vs = new QVBoxLayout(simples);
    vs->setSpacing(2);
    auto marca = [&](const char* nome, const QString& legenda) {
        auto* k = new QCheckBox(legenda, simples);
        k->setObjectName(QLatin1String(nome));
        vs->addWidget(k);
        return k;
    };
    chkEstoque = marca("chkEstoque", u("Quantidade estoque > 0"));
    chkEstoqueM0 = marca("chkEstoqueM0", u("Quantidade estoque < 0"));
    chkEstoque0 = marca("chkEstoque0", u("Quantidade estoque = 0"));
    chkMinimo = marca("chkMinimo", u("Quantidade estoque <= quantidade mínima"));
    chkEstMax = marca("chkEstMax", u("Quantidade estoque >= quantidade máxima"));
    chkEstoque2 = marca("chkEstoque2", u("Quantidade estoque 2 > 0"));
    chkEstoqueM02 = marca("chkEstoqueM02", u("Quantidade estoque 2 < 0"));
    chkEstoque02 = marca("chkEstoque02", u("Quantidade estoque 2 = 0"));
    chkVlrVenda = marca("chkVlrVenda", u("Valor de venda > 0"));
    chkVenda0 = marca("chkVenda0", u("Valor de venda = 0"));
    chkVlrVenda2 = marca("chkVlrVenda2", u("Valor de venda 2 > 0"));
    chkCusto0 = marca("chkCusto0", u("valor de custo = 0"));
    chkncm = marca("chkncm", u("Código NCM = 0"));
    chkncmm = marca("chkncmm", u("Código NCM > 0"));
    chkCodGer = marca("chkCodGer", u("Códigos gerados"));
    chkPiscofinsFonte = marca("chkPiscofinsFonte", u("Pis / Cofins pago na fonte"));
    chkProBalanca = marca("chkProBalanca", u("Produtos de balanca"));
    vs->addSpacing(8);
    chkRef = marca("chkRef", u("Imprimir referência"));
    chkVlr2 = marca("chkVlr2", u("Imprimir valor de venda 2"));
    chkMin = marca("chkMin", u("Imprimir venda mínimo"));
    direita->addWidget(simples);
    rdConfTodos = opcao(this, "rdConfTodos", u("Todas os produtos"));
    rdConfSobra = opcao(this, "rdConfSobra", u("Só as que sobram"));
    rdConfFalta = opcao(this, "rdConfFalta", u("Só as que faltam"));
    chkSelecaoConfEst = grupo(this, u("Seleção para conferencia de estoque"), {rdConfTodos, rdConfSobra, rdConfFalta});
    chkSelecaoConfEst->setObjectName(QStringLiteral("chkSelecaoConfEst"));
    chkSelecaoConfEst->setVisible(false);
    direita->addWidget(chkSelecaoConfEst);
    direita->addStretch();
    colunas->addLayout(direita);

    // "Configurar relatório": the layout editor of this report's columns.
    btnFormatar = new QToolButton(tolBar);
    btnFormatar->setObjectName(QStringLiteral("btnFormatar"));
    btnFormatar->setText(u("Configurar relatório"));
    btnFormatar->setToolTip(u("Configurar relatorios"));
    btnFormatar->setAutoRaise(true);
    connect(btnFormatar, &QToolButton::clicked, this, &TMrgMercadoriasBD::btnFormatarClick);

    edtCod1->setText(QStringLiteral("0"));
    edtCod2->setText(QStringLiteral("0"));
    chkProAtivos->setChecked(true);
    leConfiguracao();
    resize(1366, 720);
}

void TMrgMercadoriasBD::leConfiguracao()
{
    ConfigGeralStore& cfg = m_ctx.configuracao();
    auto le = [&](const char* chave) { return cfg.Busca_Valor_Referencia(QLatin1String(chave)); };
    m_cfg.estoqueFiscal = sim(le("chkestoquefiscal"));
    m_cfg.quatroCasas = sim(le("chk4casas"));
    m_cfg.nomeVenda = {le("edtVenda1"), le("edtVenda2"), le("edtVenda3")};
    m_cfg.nomeEstoqueFiscal = le("edtEstoqueFiscal");
    for (int i = 0; i < 8; ++i) {
        const QByteArray n = QByteArray::number(i + 1);
        m_cfg.dataIndice[size_t(i)] = dataIndice(le(("edtData_P" + n).constData()));
        // A factor that is no number leaves its index inactive; the other settings are read.
        m_cfg.fatorIndice[size_t(i)] = fatorIndice(le(("edtIndice_P" + n).constData())).value_or(vk::Decimal(0));
    }
    m_cfg.loteCompra = sim(le("chkLoteCompra"));
    m_cfg.gradePro = sim(le("chkGRADEPRO"));

    for (QWidget* w : {static_cast<QWidget*>(chkEstoque2), static_cast<QWidget*>(chkEstoqueM02), static_cast<QWidget*>(chkEstoque02),
                       static_cast<QWidget*>(rdCompEst)})
        w->setVisible(m_cfg.estoqueFiscal);
    rdLotes->setVisible(m_cfg.loteCompra);
    rdGrade->setVisible(m_cfg.gradePro);
    chkGrade->setVisible(m_cfg.gradePro);
    m_linhaGrade->setVisible(m_cfg.gradePro);
    if (m_cfg.loteCompra) {
        chkRef->setText(u("Imprimir N.registro"));
        chkReferencia->setText(u("N.registro"));
        rdReferencia->setText(u("N.registro"));
    }
    const QString& v1 = m_cfg.nomeVenda[0];
    chkVlrVenda->setText(v1.isEmpty() ? u("Valor de venda > 0") : v1 + u(" > 0"));
    chkVenda0->setText(v1.isEmpty() ? u("Valor de venda = 0") : v1 + u(" = 0"));
    chkVlr2->setText(u("Imprimir ") + (m_cfg.nomeVenda[1].isEmpty() ? u("Valor de venda 2") : m_cfg.nomeVenda[1]));
    chkMin->setText(u("Imprimir ") + (m_cfg.nomeVenda[2].isEmpty() ? u("Venda mínimo") : m_cfg.nomeVenda[2]));
    const QString& ef = m_cfg.nomeEstoqueFiscal;
    chkEstoque2->setText(u("Quantidade ") + (ef.isEmpty() ? u("estoque 2") : ef) + u(" > 0"));
    chkEstoqueM02->setText(u("Quantidade ") + (ef.isEmpty() ? u("estoque 2") : ef) + u(" < 0"));
    chkEstoque02->setText(u("Quantidade ") + (ef.isEmpty() ? u("estoque 2") : ef) + u(" = 0"));
    chkEst2->setText(u("Mostrar ") + (ef.isEmpty() ? u("estoque 2") : ef));
}

void TMrgMercadoriasBD::btnFormatarClick()
{
    TfrmFormatMrgIB f(m_ctx, 3, 103, this);
    vk::ui::execModal(f);
}

void TMrgMercadoriasBD::padroes()
{
    if (Tger_uteis* u = m_ctx.dialogosEmUso())
        u->configuraBotoesSpeed(QStringLiteral("CONFIG"), QStringLiteral("Configurar relatorios"), btnFormatar, 17, tolBar, 0);
    // The progress bar moves past the button of slot 17.
    porcento->move(btnFormatar->geometry().right() + 20, porcento->y());
    m_cfg.estoqueEmpresa = sim(m_ctx.configuracao().Busca_Valor_Referencia(QStringLiteral("chkCtrl_x_Estoque")));
    chkCod->setVisible(m_cfg.estoqueEmpresa);
    m_linhaEmpresa->setVisible(m_cfg.estoqueEmpresa);
    vk::db::Database& db = m_aplicativo.dtbAplicativo;
    recarrega(edtFornecedor, itens(db, QStringLiteral("select CODIGO, NOME from FORNECEDORES order by NOME")));
    recarrega(edtTributacao,
              itens(db, QStringLiteral("select COD_PROG, NOM_ALI from ALIQUOTAS where Aliquota>0 or cod_prog>='16' order by COD_PROG")));
    recarrega(edtPis, itens(db, QStringLiteral("select COD_TRIB, DESC_TRIB from TRIBUTOS_PC order by DESC_TRIB")));
    recarrega(edtIcmNfe, itens(db, QStringLiteral("Select COD_TRIB, DESC_TRIB from TRIBUTOS_ICM where tipo_imp='NFE' order by DESC_TRIB")));
    recarrega(edtIcmNfce, itens(db, QStringLiteral("Select COD_TRIB, DESC_TRIB from TRIBUTOS_ICM where tipo_imp='NFCE' order by DESC_TRIB")));
    recarrega(edtSetor, itens(db, QStringLiteral("Select Distinct nom_setor from departamentos where nom_setor is not null order by nom_setor")));
}

void TMrgMercadoriasBD::modeloClicado(QRadioButton* r)
{
    const bool fiscal = m_cfg.estoqueFiscal;
    if (r == rdConfEst) {
        chkSelecaoConfEst->setVisible(false);
        chkMostrarnome->setVisible(false);
        chkTotalizado->setVisible(false);
        if (fiscal)
            chkEst2->setVisible(true);
    } else if (r == rdCompEst) {
        chkSelecaoConfEst->setVisible(true);
        chkMostrarnome->setVisible(false);
        chkTotalizado->setVisible(false);
        chkEst2->setVisible(false);
    } else if (r == rdconferenciaEst) {
        chkSelecaoConfEst->setVisible(false);
        chkMostrarnome->setVisible(true);
        chkTotalizado->setVisible(true);
        rdSetor->setChecked(true);
    } else if (r == rdConfereEstLan) {
        chkMostrarnome->setVisible(false);
        chkTotalizado->setVisible(false);
        chkEst2->setVisible(false);
    } else {
        chkSelecaoConfEst->setVisible(false);
        chkMostrarnome->setVisible(false);
        chkTotalizado->setVisible(false);
        chkEst2->setVisible(false);
    }
}

bool TMrgMercadoriasBD::eventFilter(QObject* o, QEvent* e)
{
    // A double click on a model button does what a click on "Lista preços" does.
    if (e->type() == QEvent::MouseButtonDblClick && qobject_cast<QRadioButton*>(o))
        modeloClicado(rdLista);
    return JanelaRelatorio::eventFilter(o, e);
}

bool TMrgMercadoriasBD::leFiltros(FiltroMercadorias& f, Opcoes& o)
{
    auto texto = [](QLineEdit* e) { return e->text().trimmed(); };
    auto periodo = [&](QCheckBox* k, QLineEdit* a, QLineEdit* b, std::optional<std::pair<QDate, QDate>>& destino) {
        if (!k->isChecked())
            return true;
        const auto d1 = dataDigitada(a->text());
        const auto d2 = dataDigitada(b->text());
        if (!d1 || !d2) {
            avisa(k->text() + u(": informe datas válidas no formato dd/mm/aaaa."));
            return false;
        }
        destino = std::pair{*d1, *d2};
        return true;
    };
    auto escolhido = [&](QCheckBox* k, QComboBox* c) {
        if (!k->isChecked())
            return true;
        if (c->currentIndex() >= 0)
            return true;
        avisa(k->text() + u(": escolha um item da lista."));
        return false;
    };
    const CamposMercadorias campos{chkCodRed,     chkNumero,     chkBarras,     chkDiferente,  chkNome,       chkDepartamento, chkDepartComposta,
                                   chksetor,      chkFornecedor, chkPiscofins,  chkicmNfce,    chkicmNfe,     chkReferencia,   chkLocaliz,
                                   chkProEstoque, chkProAtivos,  edtCod1,       edtCod2,       edtCodBar,     edtBar2,         edtcodbarras,
                                   edtDiferente,  edtNome,       edtNomeDepart, edtReferencia, edtLocaliz,    edtSetor,        edtFornecedor,
                                   edtPis,        edtIcmNfce,    edtIcmNfe,     rMarcados,     rbAtivos};
    if (!leCamposMercadorias(campos, departamentos(), f, [this](const QString& t) { avisa(t); }))
        return false;
    if (chkNome3->isChecked())
        f.nomeQualquer = texto(edtnome3);
    if (chkFornecedorMulti->isChecked()) {
        if (m_fornecedores.isEmpty()) {
            avisa(u("Fornecedor: escolha ao menos um fornecedor."));
            return false;
        }
        f.fornecedores = m_fornecedores;
    }
    if (!escolhido(chkTribICM, edtTributacao))
        return false;
    if (chkTribICM->isChecked())
        f.icmsEcf = edtTributacao->currentData().toString();
    if (chkCod->isVisible() && chkCod->isChecked()) {
        const auto e = inteiroDigitado(edtCod->text());
        if (!e) {
            avisa(u("Somente estoque da empresa: informe o código da empresa em números inteiros."));
            return false;
        }
        o.empresa = *e;
    }
    if (!periodo(chkDataEmi, edtData1, edtData2, f.dataCadastro) || !periodo(chkValidade, edtValid1, edtValid2, f.validade) ||
        !periodo(chkDataUltVenda, edtUltV1, edtUltV2, f.ultimaVenda))
        return false;
    if (f.dataCadastro)
        o.textoFiltro = u("Periodo de: ") + texto(edtData1) + u(" a ") + texto(edtData2);
    if (chkGrade->isVisible() && chkGrade->isChecked())
        f.grade = rdSim->isChecked();
    f.ncmZero = chkncm->isChecked();
    f.ncmMaior = chkncmm->isChecked();
    f.estoqueNegativo = chkEstoqueM0->isChecked();
    f.estoquePositivo = chkEstoque->isChecked();
    f.estoqueZero = chkEstoque0->isChecked();
    f.estoque2Positivo = chkEstoque2->isVisible() && chkEstoque2->isChecked();
    f.estoque2Zero = chkEstoque02->isVisible() && chkEstoque02->isChecked();
    f.estoque2Negativo = chkEstoqueM02->isVisible() && chkEstoqueM02->isChecked();
    f.vendaPositiva = chkVlrVenda->isChecked();
    f.vendaZero = chkVenda0->isChecked();
    f.venda2Positiva = chkVlrVenda2->isChecked();
    f.custoZero = chkCusto0->isChecked();
    f.minimo = chkMinimo->isChecked();
    f.maximo = chkEstMax->isChecked();
    f.pisCofinsFonte = chkPiscofinsFonte->isChecked();
    f.balanca = chkProBalanca->isChecked();
    f.codigosGerados = chkCodGer->isChecked();
    f.ordem = rdCodigoBar->isChecked()          ? Ordem::CodigoBarras
              : rdNomeMer->isChecked()          ? Ordem::Nome
              : rdReferencia->isChecked()       ? Ordem::Referencia
              : rdNCM->isChecked()              ? Ordem::Ncm
              : rdReceita->isChecked()          ? Ordem::NaturezaReceita
              : rdDataUltimaCompra->isChecked() ? Ordem::UltimaCompra
                                                : Ordem::CodigoReduzido;

    o.modelo = rdConfereEstLan->isChecked()        ? Modelo::ConfereEstLan
               : rdConfEst->isChecked()            ? Modelo::ConfEst
               : rdCompEst->isChecked()            ? Modelo::CompEst
               : rdconferenciaEst->isChecked()     ? Modelo::ConferenciaEstRef
               : rdListaIndice->isChecked()        ? Modelo::ListaIndice
               : rdConfUltimasCompras->isChecked() ? Modelo::UltimasCompras
               : rdConfCad->isChecked()            ? Modelo::ConfCad
               : rdSped->isChecked()               ? Modelo::Sped
               : rdLotes->isChecked()              ? Modelo::Lotes
               : rdSeriais->isChecked()            ? Modelo::Seriais
               : rdFormat->isChecked()             ? Modelo::Formatado
               : rdGrade->isChecked()              ? Modelo::Grade
                                                   : Modelo::Lista;
    o.porDepartamento = rdSetor->isChecked();
    o.referencia = chkRef->isChecked();
    o.venda2 = chkVlr2->isChecked();
    o.vendaMinimo = chkMin->isChecked();
    o.estoque2 = chkEst2->isChecked();
    o.mostrarNome = chkMostrarnome->isChecked();
    o.totalizador = chkTotalizado->isChecked();
    o.selecao = rdConfSobra->isChecked() ? Selecao::Sobra : rdConfFalta->isChecked() ? Selecao::Falta : Selecao::Todos;
    return true;
}

void TMrgMercadoriasBD::executa(bool planilha)
{
    FiltroMercadorias f;
    Opcoes o;
    if (!leFiltros(f, o))
        return;
    if (rdEtiqueta->isChecked())
        return etiquetas(f, o);
    // "Totalizador" makes a print run, even while it is hidden.
    if (chkTotalizado->isChecked())
        planilha = false;
    if (!m_aplicativo.dtbAplicativoMrg.connected())
        m_aplicativo.dtmConectBancoMrg(true);
    TfrmFuncoesAplicativo* funcoes = m_ctx.funcoesEmUso();
    FonteMercadorias fonte{{m_aplicativo.dtbAplicativoMrg, &m_aplicativo.ibtAplicativoMrg},
                           {m_aplicativo.dtbAplicativo, &m_aplicativo.ibtAplicativo},
                           [funcoes, setor = f.setor.value_or(QString())](int dep) {
                               return funcoes && funcoes->pesquisaSetor(QString::number(dep), setor);
                           }};
    if (o.modelo == Modelo::Formatado) {
        // The user's layout, read when the run starts.
        o.campos = vk::etiquetas::carregaLayout(m_aplicativo, 3);
        o.larguraLayout = vk::etiquetas::leTamanho(m_aplicativo, 103).first;
    }
    Molde m(m_rdp, planilha ? &excel : nullptr, porcento);
    preparaMolde(m);
    imprimeMercadorias(m, fonte, m_cfg, o, f);
}

void TMrgMercadoriasBD::etiquetas(const FiltroMercadorias& f, const Opcoes& o)
{
    if (!m_aplicativo.dtbAplicativoMrg.connected())
        m_aplicativo.dtmConectBancoMrg(true);
    TfrmFuncoesAplicativo* funcoes = m_ctx.funcoesEmUso();
    QList<Mercadoria> escolhidos;
    {
        const QList<Mercadoria> produtos = vk::relatorios::mercadorias::mercadorias(m_aplicativo.dtbAplicativoMrg, &m_aplicativo.ibtAplicativoMrg, f);
        const TesteRegistro teste = preparaTeste(m_aplicativo.dtbAplicativoMrg, &m_aplicativo.ibtAplicativoMrg, f, [&](int dep) {
            return funcoes && funcoes->pesquisaSetor(QString::number(dep), f.setor.value_or(QString()));
        });
        for (const Mercadoria& p : produtos)
            if (passaRegistro(p, f, teste, !o.porDepartamento))
                escolhidos << p;
    }
    ConfigGeralStore& cfg = m_ctx.configuracao();
    const auto fila = linhasEtiquetas(m_aplicativo.dtbAplicativo, &m_aplicativo.ibtAplicativo, escolhidos,
                                      sim(cfg.Busca_Valor_Referencia(QStringLiteral("chkGRADEPRO"))),
                                      sim(cfg.Busca_Valor_Referencia(QStringLiteral("chkLoteCompra"))));
    // The label list is this window's only write: all of it, or nothing and no label window.
    try {
        Operacao op(m_ctx);
        vk::etiquetas::preparaFila(op.aplicativo(), fila);
        if (!Tger_uteis::gravou(op))
            return;
    } catch (const vk::etiquetas::FilaEmUso& e) {
        avisa(e.mensagem());
        return;
    } catch (const vk::db::DbError&) {
        Tger_uteis::mostraFalhaGravacao(QString());
        return;
    }
    Tger_uteis* u = m_ctx.dialogosEmUso();
    if (u && u->Etiqueta_acesso_direto())
        return;
    TmrgEtiquetas etiquetas(m_ctx, this);
    if (u)
        u->ConfigFormVorlenModal(&etiquetas, geometry().y(), geometry().x(), height(), width(), QStringLiteral("formFilho"));
    vk::ui::execModal(etiquetas);
}
