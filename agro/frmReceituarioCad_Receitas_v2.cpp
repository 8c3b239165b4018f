#include "frmReceituarioCad_Receitas_v2.h"

#include "agro/frmReceituarioCad_Receitas_Dig_v2.h"
#include "agro/rules/Receituario.h"

#include <core/negocio/frmFuncoesAplicativo.h>
#include <core/ger_uteis.h>
#include <data/ConfigGeral.h>
#include <data/dtmAplicativo.h>
#include <platform/db/Query.h>
#include <platform/ui/DBSearchEdit.h>
#include <platform/ui/ModalDoor.h>
#include <registers/common/frmCadastroPadrao.h>
#include <sales/invoices/frmVendasBDv40_v2.h>

#include <QKeyEvent>
#include <QListWidget>
#include <QSplitter>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString kChaveForm = QStringLiteral("frmReceituarioCad_Receitas_v2");
const QString kAcessoDireto = QStringLiteral("acs_Receita_mercador");

} // namespace

TfrmReceituarioCad_Receitas_v2::TfrmReceituarioCad_Receitas_v2(const Contexto& ctx, QWidget* parent)
    : JanelaLista(ctx, kChaveForm, parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("frmReceituarioCad_Receitas_v2"));
    setWindowTitle(QString::fromUtf8("Receituário agronômico"));
    resize(1340, 700);
    TdtmAplicativo& ap = m_ctx.modAplicativo();
    m_receitas = std::make_unique<vk::db::Query>(ap.mainDb, &ap.mainTx);
    m_itens = std::make_unique<vk::db::Query>(ap.mainDb, &ap.mainTx);
    m_itens->setSql(QStringLiteral("Select * from ITENSRECEITA where NRO_REC = :r order by COD_MER"));
    montaJanela();
}

TfrmReceituarioCad_Receitas_v2::~TfrmReceituarioCad_Receitas_v2() = default;

void TfrmReceituarioCad_Receitas_v2::montaJanela()
{
    criaPaineis();
    btnVoltar = botao(tolBar, "btnVoltar");
    btnIncluir = botao(tolBar, "btnIncluir");
    btnEliminar = botao(tolBar, "btnEliminar");
    btnImprimir = botao(tolBar, "btnImprimir");
    btnImprimirNfe = botao(tolBar, "btnImprimirNfe");
    criaBarras();
    tabLista = aba("tabLista", QStringLiteral("Receitas"));
    const vk::ui::NumberFormat f = TfrmCadastroPadrao::formatoNumeros();
    auto col = [](const char* t, const char* c, int w) { return TfrmCadastroPadrao::colunaGrade(QString::fromUtf8(t), QLatin1String(c), w); };
    gridReceitas = grade(tabLista, "gridReceitas", m_receitas.get(),
                         {col("Número da receita", "NRO_REC", 120), col("Nota fiscal", "NRO_NOTA", 90), col("Data", "DATA_OPE", 90),
                          col("Número - ART", "NRO_ART", 100), col("Série - ART", "SERIE_ART", 140), col("Cliente", "NOM_CLI", 360)},
                         f);
    gridItens = grade(tabLista, "gridItens", m_itens.get(),
                      {col("Produto", "COD_MER", 70), col("Nome", "NOM_MER", 280), col("Quantidade", "QTD_REC", 90),
                       col("Cultura", "CULTURA", 160), col("Area tratar", "AREA_TRATAR", 90), col("Modalidade", "MODALIDADE", 120),
                       col("Observações", "OBS_1", 160), col("", "OBS_2", 140), col("", "OBS_3", 140)},
                      f);
    poeLista(gridReceitas, m_receitas.get());
    gridItens->setMaximumHeight(200);
    tabLista->layout()->addWidget(gridItens);

    connect(btnVoltar, &QToolButton::clicked, this, &QDialog::reject);
    connect(btnIncluir, &QToolButton::clicked, this, &TfrmReceituarioCad_Receitas_v2::btnIncluirClick);
    connect(btnEliminar, &QToolButton::clicked, this, &TfrmReceituarioCad_Receitas_v2::btnEliminarClick);
    connect(btnImprimir, &QToolButton::clicked, this, &TfrmReceituarioCad_Receitas_v2::btnImprimirClick);
    connect(btnImprimirNfe, &QToolButton::clicked, this, &TfrmReceituarioCad_Receitas_v2::btnImprimirNfeClick);
    ligaLista();
}

void TfrmReceituarioCad_Receitas_v2::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    FormActivate();
}

void TfrmReceituarioCad_Receitas_v2::FormActivate()
{
    if (m_primeiraAtivacao) {
        m_primeiraAtivacao = false;
        Tger_uteis* u = m_ctx.dialogosEmUso();
        if (u) {
            u->configuraBotoesSpeed(QStringLiteral("Voltar"), QString(), btnVoltar, 1, tolBar, 0);
            u->configuraBotoesSpeed(QStringLiteral("Pipe"), QString(), nullptr, 1, tolBar, 0);
            u->configuraBotoesSpeed(QStringLiteral("Incluir"), QStringLiteral("receita"), btnIncluir, 2, tolBar, 0);
            u->configuraBotoesSpeed(QStringLiteral("Eliminar"), QStringLiteral("receita"), btnEliminar, 3, tolBar, 0);
            u->configuraBotoesSpeed(QStringLiteral("Imprimir"), QStringLiteral("receita"), btnImprimir, 4, tolBar, 0);
            u->configuraBotoesSpeed(QStringLiteral("Imprimir"), QStringLiteral("NFE"), btnImprimirNfe, 5, tolBar, 0);
            vesteLista(*u, QString::fromUtf8("Movimento de receituario agronômico"), kChaveForm, 7, {gridReceitas, gridItens});
        }
        m_doisDiagnosticos = m_ctx.configuracao().Busca_Valor_Referencia(QStringLiteral("Receita_2_Diagnostic")) == QLatin1String("SIM");
        preparaLista(u, QStringLiteral("Select r.* from RECEITA r\nwhere r.nro_rec > 0\n\n\n\norder by r.nro_rec desc"));
        if (edtPesquisa->dataField() == QLatin1String("DATA_EMI")) edtPesquisa->setDataField(QStringLiteral("NOM_CLI"));
        reabre();
    }
    // The printing waits for its own part: until then its buttons stay off.
    btnImprimir->setEnabled(bool(imprimeReceita));
    if (Tger_uteis* u = m_ctx.dialogosEmUso())
        u->Add_matriz_Acesso_rapido(kChaveForm, QStringLiteral("Add"),
                                    {[this] { return m_itens->Active() && !m_itens->IsEmpty() ? m_itens->FieldByName(QStringLiteral("COD_MER")).AsString() : QString(); }},
                                    {kAcessoDireto});
}

void TfrmReceituarioCad_Receitas_v2::keyPressEvent(QKeyEvent* e)
{
    if (enterAvanca(e)) return;
    QDialog::keyPressEvent(e);
}

void TfrmReceituarioCad_Receitas_v2::done(int r)
{
    if (!m_fechado) {
        m_fechado = true;
        if (Tger_uteis* u = m_ctx.dialogosEmUso()) {
            u->ConfigColunasGrid(gridReceitas, QStringLiteral("Save"), kChaveForm, true);
            u->ConfigColunasGrid(gridItens, QStringLiteral("Save"), kChaveForm, true);
            u->Add_matriz_Acesso_rapido(kChaveForm, QStringLiteral("zerar"), {}, {kAcessoDireto});
        }
        try {
            m_ctx.configuracao().Busca_Acesso_direto(kAcessoDireto, QStringLiteral("0"), QStringLiteral("Zerar"));
        } catch (const vk::db::DbError&) {
            // The key is cleared again at the next opening of the product data.
        }
        m_itens->Close();
        m_receitas->Close();
    }
    QDialog::done(r);
}

int TfrmReceituarioCad_Receitas_v2::nroRecAtual() const { return valorAtual(QStringLiteral("NRO_REC")).toInt(); }

void TfrmReceituarioCad_Receitas_v2::mostraLinha()
{
    if (m_itens->Active()) m_itens->Close();
    m_itens->setParam(QStringLiteral("r"), nroRecAtual());
    m_itens->Open();
    gridItens->refresh();
    const QVariant venNota = valorAtual(QStringLiteral("NRO_VEN_NOTA"));
    btnImprimirNfe->setEnabled(venNota.toInt() > 0);
    btnEliminar->setEnabled(nroRecAtual() > 0);
}

void TfrmReceituarioCad_Receitas_v2::reabre(int nroRec)
{
    const int era = nroRec > 0 ? nroRec : nroRecAtual();
    releLista([era](const vk::ui::DataSetModel& m, int r) { return m.value(r, QStringLiteral("NRO_REC")).toInt() == era; });
}

void TfrmReceituarioCad_Receitas_v2::imprime(int nroRec)
{
    if (imprimeReceita && nroRec > 0) imprimeReceita(m_ctx, nroRec, m_doisDiagnosticos);
}

void TfrmReceituarioCad_Receitas_v2::btnIncluirClick()
{
    TfrmReceituarioCad_Receitas_Dig_v2 dig(m_ctx, this);
    dig.setGeometry(QRect(mapToGlobal(QPoint(0, 0)), size()));
    const int r = rodaDigitacao ? rodaDigitacao(dig) : vk::ui::execModal(dig);
    if (r != QDialog::Accepted || dig.nroRec() <= 0) return;
    reabre(dig.nroRec());
    if (!dig.somenteBaixa()) imprime(dig.nroRec());
}

void TfrmReceituarioCad_Receitas_v2::btnEliminarClick()
{
    const int nro = nroRecAtual();
    if (nro <= 0) return;
    const QString texto = QString::fromUtf8("Eliminar Receita Nº ") + QString::number(nro) + QStringLiteral("\r\ndo cliente: ")
                          + valorAtual(QStringLiteral("NOM_CLI")).toString();
    if (!m_ctx.dialogosEmUso()->Confirma(texto, QStringLiteral("Pergunta"), 12)) return;
    const vk::Gravacao g = vk::agro::eliminaReceita(m_ctx, nro);
    if (!g) Tger_uteis::mostraFalhaGravacao(g.motivo());
    reabre();
}

void TfrmReceituarioCad_Receitas_v2::btnImprimirClick() { imprime(nroRecAtual()); }

void TfrmReceituarioCad_Receitas_v2::btnImprimirNfeClick()
{
    const int nroRec = nroRecAtual();
    const int venNota = valorAtual(QStringLiteral("NRO_VEN_NOTA")).toInt();
    const int codCli = valorAtual(QStringLiteral("COD_CLI")).toInt();
    if (nroRec <= 0 || venNota <= 0) return;
    {
        // The invoice list, never shown: activated, on the invoice, its print run.
        TfrmVendasBDv40_v2 notas(m_ctx, this);
        notas.FormActivate();
        Tger_uteis* u = m_ctx.dialogosEmUso();
        const bool achou = u && u->Faz_pesquisa_direta(&notas.qryNotaFiscal(), notas.listFiltro, venNota, QStringLiteral("nro_ven"),
                                                       QStringLiteral("frmVendasBDv40_v2"))
                           && notas.qryNotaFiscal().FieldByName(QStringLiteral("NRO_VEN")).AsInteger() == venNota;
        if (achou) {
            if (rodaEmissaoNota) rodaEmissaoNota(notas);
            else notas.btnPrintNfeClick();
        }
    }
    int numero = -1;
    const vk::Gravacao g = vk::agro::gravaNumeroNota(m_ctx, venNota, codCli, nroRec, &numero);
    if (!g) {
        Tger_uteis::mostraFalhaGravacao(g.motivo());
        return;
    }
    if (numero < 0) return; // the invoice is not found: nothing more
    reabre(nroRec);
    imprime(nroRec);
}
