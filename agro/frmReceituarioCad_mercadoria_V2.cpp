#include "frmReceituarioCad_mercadoria_V2.h"

#include "agro/ListasReceita.h"

#include <core/negocio/frmFuncoesAplicativo.h>
#include <core/ger_uteis.h>
#include <data/ConfigGeral.h>
#include <data/dtmAplicativo.h>
#include <platform/db/Query.h>
#include <platform/ui/DBSearchEdit.h>
#include <platform/ui/NumberFormat.h>
#include <registers/common/CamposCadastro.h>
#include <registers/common/frmCadastroPadrao.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

namespace {

const QString kChaveForm = QStringLiteral("frmReceituarioCad_mercadoria");
const QString kAcessoDireto = QStringLiteral("acs_Receita_mercador");

// The text edits: column, caption, most characters.
struct CampoTexto {
    const char* campo;
    const char* legenda;
    int tamanho;
};
const CampoTexto kTextos[] = {
    {"NOM_MER", "Mercadoria", 60},          {"DIAGNOSTICO", "Diagnóstico", 60},    {"DOSAGEM", "Dosagem", 60},
    {"CARENCIA", "Carência", 60},           {"EPOC_APLI", "Época de aplicação", 60}, {"EPOC_APLIC2", "", 60},
    {"EPOC_APLIC3", "", 60},                {"EQUIPAMENTO", "Equipamento", 60},    {"FITOTOXIDADE", "Fitotoxicidade", 60},
    {"TOXIDADE", "Toxicidade", 60},         {"PRINC_ATIVO", "Princípio ativo", 60}, {"FORMULACAO", "Formulação", 60},
    {"CONCENTRACAO", "Concentração", 60},   {"MODALIDADE", "Modalidade", 40},      {"CULTURA", "Cultura", 30},
    {"CLASSE", "Classe", 60},
};
struct CampoNumero {
    const char* campo;
    const char* legenda;
    int decimais;
};
const CampoNumero kNumeros[] = {
    {"EST_INI", "Estoque inicial do inventário", 2},
    {"QTD_P_HEC", "Quantidade utilizada para aplicação em ( 1 ) Hectare", 4},
    {"QTD_VOL_EMB", "Quantidade de volume da embalagem", 3},
};
struct CampoCodigo {
    const char* campo;
    const char* legenda;
    const char* lista;
};
const CampoCodigo kCodigos[] = {
    {"COD_PRO_MAPA", "Codigo MAPA:", "REC_PRODUTO_MAPA"}, {"COD_DIAG", "Codigo diagnóstico:", "REC_DIAGNOSTICO"},
    {"COD_CULT", "Codigo da cultura:", "REC_CULTURA"},    {"COD_UNI_V", "Unidade de venda:", "REC_UNIDADE_V"},
    {"COD_UNI_A", "Unidade de área:", "REC_UNIDADE_A"},   {"COD_UNI_E", "Unidade de embalagem:", "REC_UNIDADE_E"},
};

} // namespace

TfrmReceituarioCad_mercadoria_V2::TfrmReceituarioCad_mercadoria_V2(const Contexto& ctx, QWidget* parent)
    : JanelaLista(ctx, kChaveForm, parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("frmReceituarioCad_mercadoria_V2"));
    setWindowTitle(QString::fromUtf8("Receituário agronômico"));
    resize(1340, 700);
    TdtmAplicativo& ap = m_ctx.modAplicativo();
    m_lista = std::make_unique<vk::db::Query>(ap.mainDb, &ap.mainTx);
    montaJanela();
}

TfrmReceituarioCad_mercadoria_V2::~TfrmReceituarioCad_mercadoria_V2() = default;

void TfrmReceituarioCad_mercadoria_V2::montaJanela()
{
    criaPaineis();
    btnVoltar = botao(tolBar, "btnVoltar");
    btnEditar = botao(tolBar, "btnEditar");
    btnEliminar = botao(tolBar, "btnEliminar");
    btnSalvar = botao(tolBar, "btnSalvar");
    btnCancelar = botao(tolBar, "btnCancelar");
    btnCopia = botao(tolBar, "btnCopia");
    btnAddCodMapa = botao(tolBar, "btnAddCodMapa");
    criaBarras();
    Page->tabBar()->hide();
    tabLista = aba("tabLista", QStringLiteral("Mercadorias"));
    tabRegistro = aba("tabRegistro", QStringLiteral("Receita"));
    const QString venda = m_ctx.configuracao().Busca_Valor_Referencia(QStringLiteral("edtVenda1"));
    QList<vk::ui::DataGrid::Column> colunas;
    const std::tuple<QString, const char*, int> cols[] = {
        {QString::fromUtf8("Código"), "COD_RED", 70},       {QString::fromUtf8("Código de barras"), "COD_BAR", 130},
        {QStringLiteral("Mercadoria"), "NOM_MER", 360},     {QStringLiteral("Estoque do cadastro"), "QTD_EST", 120},
        {QStringLiteral("Unidade"), "UNI_MER", 70},         {venda.isEmpty() ? QStringLiteral("Valor de Venda") : venda, "VLR_VEN", 110}};
    for (const auto& [titulo, campo, largura] : cols) colunas << TfrmCadastroPadrao::colunaGrade(titulo, QLatin1String(campo), largura);
    gridMercadorias = grade(tabLista, "gridMercadorias", m_lista.get(), colunas, TfrmCadastroPadrao::formatoNumeros());
    poeLista(gridMercadorias, m_lista.get());
    connect(gridMercadorias, &QAbstractItemView::doubleClicked, this, [this] { btnEditarClick(); });

    // The record: texts on the left, numbers and codes on the right, the long texts below.
    auto* g = new QGridLayout(tabRegistro);
    g->setContentsMargins(8, 6, 8, 6);
    g->setVerticalSpacing(3);
    int linha = 0;
    for (const CampoTexto& c : kTextos) {
        auto* e = new QLineEdit(tabRegistro);
        e->setObjectName(QStringLiteral("edt") + QLatin1String(c.campo));
        e->setMaxLength(c.tamanho);
        e->setFixedWidth(320);
        g->addWidget(new QLabel(QString::fromUtf8(c.legenda), tabRegistro), linha, 0);
        g->addWidget(e, linha++, 1);
        edits.insert(QLatin1String(c.campo), e);
    }
    edits.value(QStringLiteral("NOM_MER"))->setReadOnly(true);
    int direita = 0;
    const vk::ui::NumberFormat formato = TfrmCadastroPadrao::formatoNumeros();
    for (const CampoNumero& c : kNumeros) {
        auto* e = new QLineEdit(tabRegistro);
        e->setObjectName(QStringLiteral("edt") + QLatin1String(c.campo));
        e->setValidator(new vk::ui::NumberValidator(e, formato, vk::db::FieldType::Numeric, false));
        e->setMaximumWidth(140);
        g->addWidget(new QLabel(QString::fromUtf8(c.legenda), tabRegistro), direita, 2);
        g->addWidget(e, direita++, 3, Qt::AlignLeft);
        edits.insert(QLatin1String(c.campo), e);
    }
    for (const CampoCodigo& c : kCodigos) {
        auto* cb = new QComboBox(tabRegistro);
        cb->setObjectName(QStringLiteral("cmb") + QLatin1String(c.campo));
        cb->setFixedWidth(300);
        g->addWidget(new QLabel(QString::fromUtf8(c.legenda), tabRegistro), direita, 2);
        g->addWidget(cb, direita++, 3);
        codigos.insert(QLatin1String(c.campo), cb);
        if (QLatin1String(c.campo) == QLatin1String("COD_PRO_MAPA")) {
            edtBuscaMapa = new QLineEdit(tabRegistro);
            edtBuscaMapa->setObjectName(QStringLiteral("edtBuscaMapa"));
            edtBuscaMapa->setMaxLength(20);
            edtBuscaMapa->setMaximumWidth(140);
            btnbuscaMapa = botao(tabRegistro, "btnbuscaMapa");
            auto* h = new QHBoxLayout;
            h->addWidget(edtBuscaMapa);
            h->addWidget(btnbuscaMapa);
            h->addStretch();
            g->addWidget(new QLabel(QStringLiteral("Localizar MAPA:"), tabRegistro), direita, 2);
            g->addLayout(h, direita++, 3);
        }
        if (QLatin1String(c.campo) == QLatin1String("COD_DIAG")) {
            lblDiagComum = new QLabel(tabRegistro);
            lblDiagComum->setObjectName(QStringLiteral("lblDiagComum"));
            g->addWidget(lblDiagComum, direita++, 3);
            connect(cb, &QComboBox::currentIndexChanged, this, [this, cb] {
                TfrmFuncoesAplicativo* f = m_ctx.funcoesEmUso();
                lblDiagComum->setText(f ? vk::agro::nomeComumDiagnostico(*f, cb->currentData().toInt()) : QString());
            });
        }
    }
    chkImprime = new QCheckBox(QString::fromUtf8("Imprimir no receituário"), tabRegistro);
    chkImprime->setObjectName(QStringLiteral("chkImprime"));
    g->addWidget(chkImprime, direita++, 3);
    chkMultiVol = new QCheckBox(QStringLiteral("Converter (estoque X volume)"), tabRegistro);
    chkMultiVol->setObjectName(QStringLiteral("chkMultiVol"));
    g->addWidget(chkMultiVol, direita++, 3);

    auto* textos = new QTabWidget(tabRegistro);
    textos->setObjectName(QStringLiteral("pgTextos"));
    memoOrientacao = new QPlainTextEdit;
    memoOrientacao->setObjectName(QStringLiteral("memoOrientacao"));
    textos->addTab(memoOrientacao, QString::fromUtf8("Orientação quanto ao manejo"));
    auto* obs = new QWidget;
    auto* go = new QGridLayout(obs);
    go->setContentsMargins(2, 2, 2, 2);
    for (int i = 1; i <= 4; ++i) {
        auto* e = new QLineEdit(obs);
        const QString campo = QStringLiteral("OBS") + QString::number(i);
        e->setObjectName(QStringLiteral("edt") + campo);
        e->setMaxLength(80);
        go->addWidget(e, i - 1, 0);
        edits.insert(campo, e);
    }
    memoObservacao = new QPlainTextEdit(obs);
    memoObservacao->setObjectName(QStringLiteral("memoObservacao"));
    go->addWidget(memoObservacao, 0, 1, 4, 1);
    textos->addTab(obs, QString::fromUtf8("Observações adicionais"));
    textos->setMinimumHeight(120);
    g->setColumnStretch(4, 1);
    const int fim = std::max(linha, direita);
    g->addWidget(textos, fim, 0, 1, 5);
    g->setRowStretch(fim, 1);

    // The panel of a new MAPA code, over the record.
    pnlMapa = new QFrame(tabRegistro);
    pnlMapa->setObjectName(QStringLiteral("pnlMapa"));
    pnlMapa->setFrameShape(QFrame::Box);
    auto* gm = new QGridLayout(pnlMapa);
    edtCodMapaNovo = new QLineEdit(pnlMapa);
    edtCodMapaNovo->setObjectName(QStringLiteral("edtCodMapaNovo"));
    edtCodMapaNovo->setMaxLength(20);
    edtDescMapaNovo = new QLineEdit(pnlMapa);
    edtDescMapaNovo->setObjectName(QStringLiteral("edtDescMapaNovo"));
    edtDescMapaNovo->setMaxLength(100);
    gm->addWidget(new QLabel(QStringLiteral("Codigo MAPA:"), pnlMapa), 0, 0);
    gm->addWidget(edtCodMapaNovo, 0, 1);
    gm->addWidget(new QLabel(QString::fromUtf8("Descrição MAPA:"), pnlMapa), 1, 0);
    gm->addWidget(edtDescMapaNovo, 1, 1);
    pnlMapa->setGeometry(300, 120, 560, 90);
    pnlMapa->setAutoFillBackground(true);
    pnlMapa->hide();

    connect(btnVoltar, &QToolButton::clicked, this, &QDialog::reject);
    connect(btnEditar, &QToolButton::clicked, this, &TfrmReceituarioCad_mercadoria_V2::btnEditarClick);
    connect(btnEliminar, &QToolButton::clicked, this, &TfrmReceituarioCad_mercadoria_V2::btnEliminarClick);
    connect(btnSalvar, &QToolButton::clicked, this, [this] { btnSalvarClick(); });
    connect(btnCancelar, &QToolButton::clicked, this, &TfrmReceituarioCad_mercadoria_V2::btnCancelarClick);
    connect(btnCopia, &QToolButton::clicked, this, &TfrmReceituarioCad_mercadoria_V2::btnCopiaClick);
    connect(btnAddCodMapa, &QToolButton::clicked, this, &TfrmReceituarioCad_mercadoria_V2::btnAddCodMapaClick);
    connect(btnbuscaMapa, &QToolButton::clicked, this, &TfrmReceituarioCad_mercadoria_V2::btnbuscaMapaClick);
    connect(edtBuscaMapa, &QLineEdit::returnPressed, this, &TfrmReceituarioCad_mercadoria_V2::btnbuscaMapaClick);
    ligaLista();
}

void TfrmReceituarioCad_mercadoria_V2::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    FormActivate();
}

void TfrmReceituarioCad_mercadoria_V2::FormActivate()
{
    if (!m_primeiraAtivacao) return;
    m_primeiraAtivacao = false;
    Tger_uteis* u = m_ctx.dialogosEmUso();
    if (u) {
        const QString dica = QStringLiteral("receita da mercadoria");
        u->configuraBotoesSpeed(QStringLiteral("Voltar"), QString(), btnVoltar, 1, tolBar, 0);
        u->configuraBotoesSpeed(QStringLiteral("Pipe"), QString(), nullptr, 1, tolBar, 0);
        u->configuraBotoesSpeed(QStringLiteral("Editar"), dica, btnEditar, 2, tolBar, 0);
        u->configuraBotoesSpeed(QStringLiteral("Eliminar"), dica, btnEliminar, 3, tolBar, 0);
        u->configuraBotoesSpeed(QStringLiteral("Salvar"), dica, btnSalvar, 4, tolBar, 0);
        u->configuraBotoesSpeed(QStringLiteral("Cancelar"), dica, btnCancelar, 5, tolBar, 0);
        u->configuraBotoesSpeed(QStringLiteral("Copiar"), QStringLiteral("receita de outra mercadoria"), btnCopia, 6, tolBar, 0);
        u->configuraBotoesSpeed(QStringLiteral("Incluir"), QString::fromUtf8("código mapa ao cadastro"), btnAddCodMapa, 7, tolBar, 0);
        u->configuraImagemSpeed(btnbuscaMapa, QStringLiteral("ico-search.bmp"), QString::fromUtf8("Localizar código mapa"));
        vesteLista(*u, QStringLiteral("Cadastro de receita de mercadoria"), kChaveForm, 9, {gridMercadorias});
    }
    if (TfrmFuncoesAplicativo* f = m_ctx.funcoesEmUso())
        for (const CampoCodigo& c : kCodigos) vk::agro::encheLista(*f, QLatin1String(c.lista), codigos.value(QLatin1String(c.campo)));
    preparaLista(u, QStringLiteral("Select m.cod_red, m.nom_mer, m.cad_receita, m.cod_bar, m.qtd_est, m.uni_mer, m.vlr_ven,\n"
                                   "(select count(*) from receituario r where r.cod_mer = m.cod_red) tem_receita\n"
                                   "from mercadorias m\nwhere m.cad_receita = 'T'\n\n\n\norder by m.nom_mer"));
    if (edtPesquisa->dataField() == QLatin1String("DATA_EMI")) edtPesquisa->setDataField(QStringLiteral("NOM_MER"));
    reabre();
    habilita(1);
    // Opened on one product (the prescription entry's "Ajustar cadastro"): its key is read and cleared.
    const int direto = m_ctx.configuracao().Busca_Acesso_direto(kAcessoDireto, QStringLiteral("0"), QStringLiteral("Buscar_Zerar"));
    if (direto > 0) {
        if (localiza(direto)) {
            m_direto = true;
            btnEditarClick();
        } else if (u) {
            u->Confirma(QString::fromUtf8("Mercadoria não localizada"), QStringLiteral("Aviso"), 3);
        }
    }
}

void TfrmReceituarioCad_mercadoria_V2::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape && m_modo == 2) {
        btnCancelarClick();
        return;
    }
    if (enterAvanca(e)) return;
    QDialog::keyPressEvent(e);
}

void TfrmReceituarioCad_mercadoria_V2::done(int r)
{
    if (Tger_uteis* u = m_ctx.dialogosEmUso()) u->ConfigColunasGrid(gridMercadorias, QStringLiteral("Save"), kChaveForm, true);
    QDialog::done(r);
}

int TfrmReceituarioCad_mercadoria_V2::codigoAtual() const { return valorAtual(QStringLiteral("COD_RED")).toInt(); }

bool TfrmReceituarioCad_mercadoria_V2::localiza(int codigo)
{
    auto naLista = [this, codigo] {
        const auto& m = gridMercadorias->dataSetModel();
        for (int r = 0; r < m.rowCount(); ++r)
            if (m.value(r, QStringLiteral("COD_RED")).toInt() == codigo) {
                gridMercadorias->setCurrentRecordRow(r);
                return true;
            }
        return false;
    };
    if (naLista()) return true;
    // Not shown under the filters ticked: the direct search finds it through its saved filter.
    if (Tger_uteis* u = m_ctx.dialogosEmUso())
        return u->Faz_pesquisa_direta(m_lista.get(), listFiltro, codigo, QStringLiteral("cod_red"), kChaveForm) && codigoAtual() == codigo;
    return false;
}

void TfrmReceituarioCad_mercadoria_V2::reabre()
{
    const int era = m_codigo > 0 ? m_codigo : codigoAtual();
    releLista([era](const vk::ui::DataSetModel& m, int r) { return m.value(r, QStringLiteral("COD_RED")).toInt() == era; });
}

void TfrmReceituarioCad_mercadoria_V2::habilita(int modo)
{
    m_modo = modo;
    const bool edita = modo == 2;
    Page->setCurrentWidget(edita ? tabRegistro : tabLista);
    tolBar_de_baixo->setVisible(!edita);
    edtOrdem->setEnabled(!edita);
    edtPesquisa->setEnabled(!edita);
    if (listFiltro) listFiltro->setEnabled(!edita);
    btnVoltar->setEnabled(!edita);
    btnEditar->setEnabled(!edita);
    btnEliminar->setEnabled(!edita);
    btnAddCodMapa->setEnabled(!edita);
    btnSalvar->setEnabled(edita);
    btnCancelar->setEnabled(edita);
    btnCopia->setEnabled(edita && !m_painelMapa);
    pnlMapa->setVisible(edita && m_painelMapa);
}

void TfrmReceituarioCad_mercadoria_V2::btnEditarClick()
{
    const int codigo = codigoAtual();
    if (codigo <= 0 || m_modo == 2) return;
    m_codigo = codigo;
    m_painelMapa = false;
    m_copia = vk::agro::carregaReceituario(m_ctx.modAplicativo(), codigo);
    habilita(2);
    mostraCopia();
    edits.value(QStringLiteral("DIAGNOSTICO"))->setFocus();
}

void TfrmReceituarioCad_mercadoria_V2::mostraCopia()
{
    const vk::ui::NumberFormat formato = TfrmCadastroPadrao::formatoNumeros();
    for (auto it = edits.cbegin(); it != edits.cend(); ++it) {
        if (const auto d = vk::decimalOf(m_copia.valor(it.key())); d && (it.key() == QLatin1String("EST_INI") || it.key() == QLatin1String("QTD_P_HEC")
                                                                      || it.key() == QLatin1String("QTD_VOL_EMB"))) {
            const int casas = it.key() == QLatin1String("QTD_P_HEC") ? 4 : it.key() == QLatin1String("QTD_VOL_EMB") ? 3 : 2;
            it.value()->setText(vk::ui::formatNumber(*d, casas, formato));
        } else {
            it.value()->setText(m_copia.texto(it.key()));
        }
    }
    for (auto it = codigos.cbegin(); it != codigos.cend(); ++it) vk::agro::escolheCodigo(it.value(), m_copia.valor(it.key()));
    chkImprime->setChecked(m_copia.texto(QStringLiteral("IMPRIME")) == QLatin1String("T"));
    chkMultiVol->setChecked(m_copia.texto(QStringLiteral("MULTI_VOL")) == QLatin1String("T"));
    memoOrientacao->setPlainText(m_copia.texto(QStringLiteral("ORIENTACAO")));
    memoObservacao->setPlainText(m_copia.texto(QStringLiteral("OBSERVACAO")));
}

QStringList TfrmReceituarioCad_mercadoria_V2::leCopia()
{
    QStringList rejeitados;
    const vk::ui::NumberFormat formato = TfrmCadastroPadrao::formatoNumeros();
    for (const CampoNumero& c : kNumeros) {
        const QString t = edits.value(QLatin1String(c.campo))->text().trimmed();
        const auto d = t.isEmpty() ? std::optional<vk::Decimal>(vk::Decimal()) : vk::ui::parseDecimal(t, formato);
        // A value the column cannot hold (15 digits, its decimals) is refused, never cut.
        const vk::Decimal limite = c.decimais == 4 ? vk::Decimal::parse(QStringLiteral("99999999999999")) : vk::Decimal::parse(QStringLiteral("9999999999999"));
        if (!d || d->abs() > limite || d->round(c.decimais) != *d)
            rejeitados << QString::fromUtf8(c.legenda) + QString::fromUtf8(" inválido: ") + t;
        else
            m_copia.poe(QLatin1String(c.campo), *d);
    }
    for (const CampoTexto& c : kTextos) m_copia.poe(QLatin1String(c.campo), edits.value(QLatin1String(c.campo))->text());
    for (int i = 1; i <= 4; ++i) {
        const QString campo = QStringLiteral("OBS") + QString::number(i);
        m_copia.poe(campo, edits.value(campo)->text());
    }
    for (auto it = codigos.cbegin(); it != codigos.cend(); ++it) m_copia.poe(it.key(), it.value()->currentData());
    m_copia.poe(QStringLiteral("IMPRIME"), chkImprime->isChecked() ? QStringLiteral("T") : QStringLiteral("F"));
    m_copia.poe(QStringLiteral("MULTI_VOL"), chkMultiVol->isChecked() ? QStringLiteral("T") : QStringLiteral("F"));
    m_copia.poe(QStringLiteral("ORIENTACAO"), memoOrientacao->toPlainText());
    m_copia.poe(QStringLiteral("OBSERVACAO"), memoObservacao->toPlainText());
    return rejeitados;
}

bool TfrmReceituarioCad_mercadoria_V2::btnSalvarClick()
{
    if (m_modo != 2) return false;
    Tger_uteis* u = m_ctx.dialogosEmUso();
    if (m_painelMapa) {
        if (!u->Confirma(QStringLiteral("Confirma adicionar código MAPA ?"), QStringLiteral("Pergunta"), 12)) return false;
        const vk::Gravacao g = vk::agro::adicionaCodigoMapa(m_ctx, edtCodMapaNovo->text(), edtDescMapaNovo->text());
        m_painelMapa = false;
        habilita(1);
        if (!g) {
            const bool regra = g.motivo() == vk::agro::kMapaRepetido || g.motivo() == vk::agro::kMapaVazio;
            if (regra) u->Confirma(g.motivo(), QStringLiteral("Aviso"), 3);
            else Tger_uteis::mostraFalhaGravacao(g.motivo());
            return false;
        }
        if (TfrmFuncoesAplicativo* f = m_ctx.funcoesEmUso())
            vk::agro::encheLista(*f, QStringLiteral("REC_PRODUTO_MAPA"), codigos.value(QStringLiteral("COD_PRO_MAPA")));
        return true;
    }
    const bool confirmou = u->Confirma(QStringLiteral("Confirma receita da mercadoria ?"), QStringLiteral("Pergunta"), 12);
    if (!confirmou) {
        if (m_direto) done(QDialog::Accepted);
        return false;
    }
    const QStringList rejeitados = leCopia();
    if (!vk::produto::semVinculos(m_ctx, rejeitados)) return false;
    const vk::Gravacao g = vk::agro::gravaReceituario(m_ctx, m_codigo, m_copia);
    if (!g) {
        // The copy and the form keep what was typed.
        Tger_uteis::mostraFalhaGravacao(g.motivo());
        return false;
    }
    habilita(1);
    reabre();
    if (m_direto) done(QDialog::Accepted);
    return true;
}

void TfrmReceituarioCad_mercadoria_V2::btnCancelarClick()
{
    if (m_modo != 2) return;
    m_painelMapa = false;
    habilita(1);
    if (m_direto) done(QDialog::Accepted);
}

void TfrmReceituarioCad_mercadoria_V2::btnEliminarClick()
{
    const int codigo = codigoAtual();
    if (m_modo != 1 || codigo <= 0) return;
    if (!m_ctx.dialogosEmUso()->Confirma(QStringLiteral("Eliminar receita da mercadoria ?"), QStringLiteral("Aviso"), 12)) return;
    const vk::Gravacao g = vk::agro::eliminaReceituario(m_ctx, codigo);
    if (!g) Tger_uteis::mostraFalhaGravacao(g.motivo());
    m_codigo = codigo;
    reabre();
}

void TfrmReceituarioCad_mercadoria_V2::btnCopiaClick()
{
    if (m_modo != 2 || m_painelMapa) return;
    const int origem = m_ctx.dialogosEmUso()->Busca_dados_padrao({QStringLiteral("Receita_Agro_Mercadoria")}).toInt();
    if (origem > 0) copiaDe(origem);
}

void TfrmReceituarioCad_mercadoria_V2::copiaDe(int origem)
{
    leCopia(); // what was typed so far stays where the copy does not reach
    const QString modelo = vk::agro::leConfigReceita(m_ctx.modAplicativo()).modeloRec;
    vk::agro::copiaReceituario(m_ctx.modAplicativo(), origem, modelo, m_copia);
    mostraCopia();
}

void TfrmReceituarioCad_mercadoria_V2::btnbuscaMapaClick()
{
    const QString texto = edtBuscaMapa->text().trimmed();
    if (texto.isEmpty()) return;
    const QString memo = m_ctx.configuracao().Busca_Valor_ReferenciaMemo(QStringLiteral("memoProdutoMapa"));
    const QString codigo = vk::agro::buscaCodigoMapa(vk::agro::listaMapa(memo), texto);
    if (!codigo.isEmpty()) vk::agro::escolheCodigo(codigos.value(QStringLiteral("COD_PRO_MAPA")), codigo);
}

void TfrmReceituarioCad_mercadoria_V2::btnAddCodMapaClick()
{
    if (m_modo != 1) return;
    m_painelMapa = true;
    edtCodMapaNovo->clear();
    edtDescMapaNovo->clear();
    m_codigo = 0;
    m_copia = {};
    habilita(2);
    mostraCopia();
    pnlMapa->raise();
    edtCodMapaNovo->setFocus();
}
