#include "frmPrintNotasQel.h"

#include "CamposNfe.h"
#include "ColunasGrade.h"
#include "frmNFECartaCorrecao.h"
#include "frmNFE_2G.h"

#include <core/Mensagens.h>
#include <core/Uteis.h>
#include <base/frmfuncvkq.h>
#include <core/frmAvisoAbertura.h>
#include <data/dtmNFE.h>
#include <platform/db/Field.h>
#include <platform/ui/ModalDoor.h>

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TfrmPrintNotasQel* frmPrintNotasQel = nullptr;

using vk::nfe::inteiro;
using vk::nfe::texto;

namespace {

const QString kCondicaoNfe[] = {QStringLiteral("where status_nfe=1"), QStringLiteral("where (status_nfe>=2) and (status_nfe<=5)"),
                                QStringLiteral("where status_nfe=6 or status_nfe=7")};
const QString kCondicaoCte[] = {QStringLiteral("where status_cte=1"), QStringLiteral("where (status_cte>=2) and (status_cte<=5)"),
                                QStringLiteral("where status_cte=6 or status_cte=7")};

void mostraAviso()
{
    if (frmAvisoAbertura) vk::ui::showNow(*frmAvisoAbertura);
}

void escondeAviso()
{
    if (frmAvisoAbertura) frmAvisoAbertura->hide();
}

QPushButton* botao(QWidget* pai, QBoxLayout* l, const char* nome, const QString& texto)
{
    auto* b = new QPushButton(texto, pai);
    b->setObjectName(QLatin1String(nome));
    l->addWidget(b);
    return b;
}

QLineEdit* campo(QWidget* pai, QBoxLayout* l, const char* nome, const QString& rotulo, int largura)
{
    l->addWidget(new QLabel(rotulo, pai));
    auto* e = new QLineEdit(pai);
    e->setObjectName(QLatin1String(nome));
    e->setFixedWidth(largura);
    l->addWidget(e);
    return e;
}

QRadioButton* radio(QWidget* pai, QBoxLayout* l, const char* nome, const QString& texto)
{
    auto* r = new QRadioButton(texto, pai);
    r->setObjectName(QLatin1String(nome));
    l->addWidget(r);
    return r;
}

} // namespace

TfrmPrintNotasQel::TfrmPrintNotasQel(TdtmNFE& nfe, TabelasIbge* ibge, vk::nfe::RelogioNfe& relogio, QWidget* parent)
    : QDialog(parent),
      qryCanceladas(nfe.dtbNFE, &nfe.ibtNFE),
      qryCteCancelado(nfe.dtbNFE, &nfe.ibtNFE),
      m_nfeModulo(nfe),
      m_ibge(ibge),
      m_relogio(relogio)
{
    setObjectName(QStringLiteral("frmPrintNotasQel"));
    setWindowTitle(QStringLiteral("Reimprimir NFE canceladas"));
    resize(1100, 620);
    qryCanceladas.setSql(QStringLiteral("select * from DANFENFE\n\nwhere status_nfe=6 or status_nfe=7\n\n\norder by Data_envio desc,Nro_Nota"));
    qryCteCancelado.setSql(QStringLiteral("select * from DANFECTE\n\nwhere status_cte=6 or status_cte=7\n\n\norder by Data_envio desc,Nro_Cte"));
    auto* raiz = new QVBoxLayout(this);

    pnlNota = new QFrame(this);
    pnlNota->setObjectName(QStringLiteral("pnlNota"));
    {
        auto* v = new QVBoxLayout(pnlNota);
        auto* l1 = new QHBoxLayout;
        btnSair = botao(pnlNota, l1, "btnSair", QStringLiteral("Fechar"));
        btnSair->setToolTip(QStringLiteral("Fechar a Janela"));
        btnPrintNotaCancelada = botao(pnlNota, l1, "btnPrintNotaCancelada", QStringLiteral("Reimprimir nota fiscal cancelada"));
        edtNota = campo(pnlNota, l1, "edtNota", QStringLiteral("Nota fiscal"), 90);
        edtSerie = campo(pnlNota, l1, "edtSerie", QStringLiteral("Série"), 40);
        btnConsultaFE = botao(pnlNota, l1, "btnConsultaFE", QStringLiteral("Consulta NFE"));
        btnExcluir = botao(pnlNota, l1, "btnExcluir", QStringLiteral("Eliminar NFE"));
        btnCarta = botao(pnlNota, l1, "btnCarta", QStringLiteral("Carta de Correção"));
        l1->addStretch();
        auto* l2 = new QHBoxLayout;
        chk1 = radio(pnlNota, l2, "chk1", QStringLiteral("1 - Nota pendente"));
        chk2 = radio(pnlNota, l2, "chk2", QStringLiteral("2 - 5 - Nota autorizada"));
        chk3 = radio(pnlNota, l2, "chk3", QStringLiteral("6 - 7 - Nota cancelada / inutilizada"));
        chk3->setChecked(true);
        l2->addStretch();
        v->addLayout(l1);
        v->addLayout(l2);
    }
    gridNota = new vk::ui::DataGrid(this);
    gridNota->setObjectName(QStringLiteral("gridNota"));
    gridNota->setGridColumns({vk::nfe::coluna(QStringLiteral("Data envio"), QStringLiteral("DATA_ENVIO"), 90),
                              vk::nfe::coluna(QStringLiteral("Nota fiscal"), QStringLiteral("NRO_NOTA"), 80),
                              vk::nfe::coluna(QStringLiteral("Série"), QStringLiteral("SERIE_NOTA"), 40),
                              vk::nfe::coluna(QStringLiteral("Chave da NFE"), QStringLiteral("CHAVE_NFE"), 330),
                              vk::nfe::coluna(QStringLiteral("Status da NFE"), QStringLiteral("DES_STATUS_NFE"), 200),
                              vk::nfe::coluna(QStringLiteral("STATUS_NFE"), QStringLiteral("STATUS_NFE"), 80)});
    gridNota->setDataSet(&qryCanceladas);

    pnlCte = new QFrame(this);
    pnlCte->setObjectName(QStringLiteral("pnlCte"));
    {
        auto* v = new QVBoxLayout(pnlCte);
        auto* l1 = new QHBoxLayout;
        btnSairCte = botao(pnlCte, l1, "btnSairCte", QStringLiteral("Fechar"));
        btnSairCte->setToolTip(QStringLiteral("Fechar a Janela"));
        btnReimprimeCTE = botao(pnlCte, l1, "btnReimprimeCTE", QStringLiteral("Reimprimir CTE cancelado"));
        edtCte = campo(pnlCte, l1, "edtCte", QStringLiteral("Nro CTE"), 90);
        edtSCte = campo(pnlCte, l1, "edtSCte", QStringLiteral("Série"), 40);
        btnConsultaCte = botao(pnlCte, l1, "btnConsultaCte", QStringLiteral("Consulta CTE"));
        btnEliminaCte = botao(pnlCte, l1, "btnEliminaCte", QStringLiteral("Eliminar CTE"));
        l1->addStretch();
        auto* l2 = new QHBoxLayout;
        chkCt1 = radio(pnlCte, l2, "chkCt1", QStringLiteral("1 - CTE pendente"));
        chkCt2 = radio(pnlCte, l2, "chkCt2", QStringLiteral("2 - 5 - CTE utorizado"));
        chkCt3 = radio(pnlCte, l2, "chkCt3", QStringLiteral("6 - 7 - CTE cancelado / inutilizado"));
        chkCt3->setChecked(true);
        l2->addStretch();
        v->addLayout(l1);
        v->addLayout(l2);
    }
    gridCte = new vk::ui::DataGrid(this);
    gridCte->setObjectName(QStringLiteral("gridCte"));
    gridCte->setGridColumns({vk::nfe::coluna(QStringLiteral("Data do CTE"), QStringLiteral("DATA_ENVIO"), 90),
                             vk::nfe::coluna(QStringLiteral("Nro CTE"), QStringLiteral("NRO_CTE"), 80),
                             vk::nfe::coluna(QStringLiteral("Série"), QStringLiteral("SERIE_CTE"), 40),
                             vk::nfe::coluna(QStringLiteral("Chave do CTE"), QStringLiteral("CHAVE_CTE"), 330),
                             vk::nfe::coluna(QStringLiteral("Status do CTE"), QStringLiteral("DES_STATUS_CTE"), 200),
                             vk::nfe::coluna(QStringLiteral("STATUS_CTE"), QStringLiteral("STATUS_CTE"), 80)});
    gridCte->setDataSet(&qryCteCancelado);
    raiz->addWidget(pnlNota);
    raiz->addWidget(gridNota, 1);
    raiz->addWidget(pnlCte);
    raiz->addWidget(gridCte, 1);

    connect(btnSair, &QPushButton::clicked, this, &TfrmPrintNotasQel::btnSairClick);
    connect(btnSairCte, &QPushButton::clicked, this, &TfrmPrintNotasQel::btnSairClick);
    connect(btnPrintNotaCancelada, &QPushButton::clicked, this, &TfrmPrintNotasQel::btnPrintNotaCanceladaClick);
    connect(btnConsultaFE, &QPushButton::clicked, this, &TfrmPrintNotasQel::btnConsultaFEClick);
    connect(btnExcluir, &QPushButton::clicked, this, &TfrmPrintNotasQel::btnExcluirClick);
    connect(btnCarta, &QPushButton::clicked, this, &TfrmPrintNotasQel::btnCartaClick);
    connect(btnReimprimeCTE, &QPushButton::clicked, this, &TfrmPrintNotasQel::btnReimprimeCTEClick);
    connect(btnConsultaCte, &QPushButton::clicked, this, &TfrmPrintNotasQel::btnConsultaCteClick);
    connect(btnEliminaCte, &QPushButton::clicked, this, &TfrmPrintNotasQel::btnEliminaCteClick);
    for (QRadioButton* r : {chk1, chk2, chk3})
        connect(r, &QRadioButton::toggled, this, [this](bool on) { if (on) chk1Click(); });
    for (QRadioButton* r : {chkCt1, chkCt2, chkCt3})
        connect(r, &QRadioButton::toggled, this, [this](bool on) { if (on) chkCt1Click(); });
    registro.OpenFile();
}

TfrmPrintNotasQel::~TfrmPrintNotasQel()
{
    m_cte.reset();
    m_nfe2g.reset();
    if (frmPrintNotasQel == this) frmPrintNotasQel = nullptr;
}

void TfrmPrintNotasQel::Criar_Forms()
{
    if (m_formsCriados) return;
    m_nfe2g = std::make_unique<TfrmNFE_2G>(m_nfeModulo, registro, m_relogio, m_ibge);
    if (!frmNFE_2G) frmNFE_2G = m_nfe2g.get();
    m_formsCriados = true;
}

vk::nfe::EmissorNfe& TfrmPrintNotasQel::emissor()
{
    Criar_Forms();
    return m_nfe2g->emissor();
}

vk::nfe::EmissorCte& TfrmPrintNotasQel::emissorCte()
{
    Criar_Forms();
    // The transport documents' commands are made at their first use: the NF-e and NFC-e never
    // need them.
    if (!m_cte) m_cte = vk::nfe::criaEmissorCte(m_nfeModulo, m_relogio);
    return *m_cte;
}

void TfrmPrintNotasQel::PrintNota_4g(bool opcaoEmail, bool opcaoTributos)
{
    Criar_Forms();
    if (!registro.tblNotas.Active() || registro.tblNotas.IsEmpty()) return;
    ForcaSeparadorPonto();
    emissor().opcaoEmail = opcaoEmail;
    emissor().opcaoTributos = opcaoTributos;
    vk::ui::execModal(*m_nfe2g);
    emissor().opcaoEmail = true;
}

int TfrmPrintNotasQel::PrintNota_NFC_E()
{
    Criar_Forms();
    if (!registro.tblNotas.Active() || registro.tblNotas.IsEmpty()) return 0;
    ForcaSeparadorPonto();
    emissor().SeparadorDecimal = SeparadorDecimal;
    return emissor().NotaEletronica_NFC_E();
}

bool TfrmPrintNotasQel::CancelarNFE(const QString& cnpj, const QList<int>& documentos, int modelo)
{
    const bool r = emissor().CancelarNFE(QStringLiteral("ENVIAR"), cnpj, QString(), documentos, modelo);
    escondeAviso();
    return r;
}

bool TfrmPrintNotasQel::ConsultarNFE(const QString& cnpj, const QList<int>& documentos, int modelo)
{
    mostraAviso();
    const bool r = emissor().ConsultarNFE(QStringLiteral("ENVIAR"), cnpj, documentos, modelo);
    escondeAviso();
    return r;
}

bool TfrmPrintNotasQel::Manifesto_destinatario_(const QString& chave, const QString& evento, const QString& justificativa)
{
    mostraAviso();
    const bool r = emissor().Manifesto_destinatario(QStringLiteral("ENVIAR"), chave, justificativa, evento);
    escondeAviso();
    return r;
}

int TfrmPrintNotasQel::Numero_do_Status(const QString& cnpj, const QList<int>& documentos, int modelo)
{
    QString valor;
    return (QStringLiteral("0") + emissor().Numero_do_Status(cnpj, QStringLiteral("STATUS_NFE"), valor, modelo, documentos)).toInt();
}

QString TfrmPrintNotasQel::Numero_da_Chave(const QString& cnpj, const QList<int>& documentos, int modelo)
{
    QString valor;
    const QString chave = emissor().Numero_do_Status(cnpj, QStringLiteral("CHAVE_NFE"), valor, modelo, documentos).trimmed();
    return chave.size() >= 40 ? chave : QString();
}

bool TfrmPrintNotasQel::NFEValida(int numero, int serie, int modelo)
{
    return emissor().NFEValida(numero, serie, modelo);
}

int TfrmPrintNotasQel::Consultar_Cancelar_NFCE(const QString& cnpj, int numero, int serie)
{
    vk::nfe::EmissorNfe& e = emissor();
    mostraAviso();
    MensagemAtencao(QStringLiteral("A NFCE de número: ") + QString::number(numero) + QStringLiteral(" foi enviada a SEFAZ,\n") +
                    QStringLiteral("sera realizada a consulta para verificar sua validação."));
    e.ConsultarNFE(QStringLiteral("ATUALIZARSTATUS"), cnpj, {numero, serie}, 65);
    const int status = Numero_do_Status(cnpj, {numero, serie}, 65);
    int resultado = 0;
    // Only an authorised sale (states 2 to 5) may be cancelled; the notice goes on every path.
    if (status < 2 || status > 5) {
        escondeAviso();
        MensagemAtencao(QStringLiteral("A NFCE de número:") + QString::number(numero) + QStringLiteral(" não foi autorizada."));
        return 0;
    }
    escondeAviso();
    if (ConfirmaSimNao(QStringLiteral("A NFCE de número: ") + QString::number(numero) + QStringLiteral(" ja foi autorizada,\n") +
                       QStringLiteral(" Deseja enviar o cancelamento desta NFC-e ?")))
        resultado = e.CancelarNFE(QStringLiteral("ENVIAR"), cnpj,
                                  QStringLiteral("NFCE cancelada automaticamente devido travamento do fluxo de leitura do sistema."),
                                  {numero, serie}, 65)
                        ? 1
                        : 0;
    escondeAviso();
    return resultado;
}

void TfrmPrintNotasQel::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    FormActivate();
}

void TfrmPrintNotasQel::FormActivate()
{
    const bool cte = TipoDocumento == QLatin1String("CTE");
    setWindowTitle(cte ? QStringLiteral("Reimprimir CTE cancelado") : QStringLiteral("Reimprimir NFE cancelada"));
    pnlNota->setVisible(!cte);
    gridNota->setVisible(!cte);
    pnlCte->setVisible(cte);
    gridCte->setVisible(cte);
    for (QLineEdit* e : {edtNota, edtSerie, edtCte, edtSCte}) e->setText(QStringLiteral("0"));
}

void TfrmPrintNotasQel::chk1Click()
{
    const int i = chk1->isChecked() ? 0 : chk2->isChecked() ? 1 : 2;
    QStringList linhas = qryCanceladas.lines();
    while (linhas.size() < 3) linhas << QString();
    linhas[2] = kCondicaoNfe[i];
    qryCanceladas.Close();
    qryCanceladas.setSql(linhas.join(QLatin1Char('\n')));
    m_nfeModulo.dtmConectBanco(true);
    qryCanceladas.Open();
    gridNota->refresh();
}

void TfrmPrintNotasQel::chkCt1Click()
{
    const int i = chkCt1->isChecked() ? 0 : chkCt2->isChecked() ? 1 : 2;
    QStringList linhas = qryCteCancelado.lines();
    while (linhas.size() < 3) linhas << QString();
    linhas[2] = kCondicaoCte[i];
    qryCteCancelado.Close();
    qryCteCancelado.setSql(linhas.join(QLatin1Char('\n')));
    m_nfeModulo.dtmConectBanco(true);
    qryCteCancelado.Open();
    gridCte->refresh();
}

QVariantMap TfrmPrintNotasQel::documentoEscolhido(bool cte)
{
    vk::db::Query& q = cte ? qryCteCancelado : qryCanceladas;
    const QString numero = (cte ? edtCte : edtNota)->text().trimmed();
    // An empty or zero number takes the grid's row (the fields open with 0).
    if (numero.isEmpty() || SoNumeros(numero).toLongLong() == 0) {
        if (!q.Active() || q.Eof()) return {};
        return RecordApi::linhaAtual(q);
    }
    const QString serie = (cte ? edtSCte : edtSerie)->text().trimmed();
    const QVariantMap p{{QStringLiteral("n"), SoNumeros(numero).left(9).toInt()}, {QStringLiteral("s"), SoNumeros(serie).left(3)}};
    return cte ? m_nfeModulo.primeiraLinha(QStringLiteral("DANFECTE"), QStringLiteral("NRO_CTE = :n AND SERIE_CTE = :s"), p, {},
                                           QStringLiteral("NRO_CTE, SERIE_CTE"))
               : m_nfeModulo.primeiraLinha(QStringLiteral("DANFENFE"), QStringLiteral("NRO_NOTA = :n AND SERIE_NOTA = :s"), p, {},
                                           QStringLiteral("NRO_NOTA, SERIE_NOTA"));
}

void TfrmPrintNotasQel::reabre(bool cte)
{
    cte ? chkCt1Click() : chk1Click();
    m_nfeModulo.dtmNFERefresh();
}

void TfrmPrintNotasQel::btnPrintNotaCanceladaClick()
{
    const QVariantMap l = documentoEscolhido(false);
    if (l.isEmpty()) return;
    if (!ConfirmaSimNao(QStringLiteral("Imprimir cópia de nota cancelada ?"))) return;
    const QString chave = texto(l, "CHAVE_NFE");
    emissor().EnviarPrintDanfeCancelada(chave, texto(l, "NRO_NOTA"), texto(l, "SERIE_NOTA"));
    emissor().emitente.ajustaPelaChave(m_nfeModulo, chave);
    emissor().EnviarEmail(chave, QString(), QString(), QString());
}

void TfrmPrintNotasQel::btnConsultaFEClick()
{
    const QVariantMap l = documentoEscolhido(false);
    if (l.isEmpty()) return;
    const QString chave = texto(l, "CHAVE_NFE");
    ConsultarNFE(chave.mid(6, 14), {inteiro(l, "NRO_NOTA"), inteiro(l, "SERIE_NOTA")}, inteiro(l, "MODELO_NF"));
    reabre(false);
}

void TfrmPrintNotasQel::btnExcluirClick()
{
    const QVariantMap l = documentoEscolhido(false);
    if (l.isEmpty()) return;
    const QString chave = texto(l, "CHAVE_NFE");
    CancelarNFE(chave.mid(6, 14), {inteiro(l, "NRO_NOTA"), inteiro(l, "SERIE_NOTA")}, inteiro(l, "MODELO_NF"));
    reabre(false);
}

void TfrmPrintNotasQel::btnCartaClick()
{
    const QVariantMap l = documentoEscolhido(false);
    if (l.isEmpty()) return;
    const int status = inteiro(l, "STATUS_NFE");
    if (status < 2 || status > 5) {
        vk::ui::ShowMessage(QStringLiteral("Esta NFE não esta autorizada para emitir carta de correção."));
        return;
    }
    TfrmNFECartaCorrecao carta(m_nfeModulo, emissor(), this);
    carta.NroNota = inteiro(l, "NRO_NOTA");
    carta.SerieNota = inteiro(l, "SERIE_NOTA");
    carta.ChaveNfe = texto(l, "CHAVE_NFE");
    vk::ui::execModal(carta);
}

void TfrmPrintNotasQel::btnReimprimeCTEClick()
{
    const QVariantMap l = documentoEscolhido(true);
    if (l.isEmpty()) return;
    if (!ConfirmaSimNao(QStringLiteral("Imprimir cópia de CTE cancelado ?"))) return;
    emissorCte().EnviarPrintDanfeCancelada(texto(l, "CHAVE_CTE"), inteiro(l, "NRO_CTE"), inteiro(l, "SERIE_CTE"));
}

void TfrmPrintNotasQel::btnConsultaCteClick()
{
    const QVariantMap l = documentoEscolhido(true);
    if (l.isEmpty()) return;
    emissorCte().ConsultarCte(QStringLiteral("ENVIAR"), texto(l, "CHAVE_CTE").mid(6, 14), {inteiro(l, "NRO_CTE"), inteiro(l, "SERIE_CTE"), 57});
    reabre(true);
}

void TfrmPrintNotasQel::btnEliminaCteClick()
{
    const QVariantMap l = documentoEscolhido(true);
    if (l.isEmpty()) return;
    emissorCte().CancelarCTE(QStringLiteral("ENVIAR"), texto(l, "CHAVE_CTE").mid(6, 14), {inteiro(l, "NRO_CTE"), inteiro(l, "SERIE_CTE"), 57});
    reabre(true);
}

void TfrmPrintNotasQel::btnSairClick()
{
    accept();
}
