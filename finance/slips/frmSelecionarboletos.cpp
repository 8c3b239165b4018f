/*
 * Lists instalments in a grid with a check box per row and prints the marked ones in the layout
 * that the configuration names. carrega() keeps the titles in m_titulos and fills the grid; from
 * then on the marks live in the grid, and tblTitulos() joins the two by row number for counting
 * and printing. btnImprimirClick() sorts the marked titles and picks a route by model number:
 * bytes to a port, a document to a printer, text into a TfrmRdp report, or pages in a preview.
 * Customer and company data are read at printing time.
 */
#include "frmSelecionarboletos.h"

#include <base/frmfuncvkq.h>
#include <core/ger_uteis.h>
#include <data/ConfigGeral.h>
#include <data/ImpressorasPorComputador.h>
#include <data/dtmAplicativo.h>
#include <data/dtmGerencia.h>
#include <data/dtmReceber.h>
#include <platform/report/PreviewWindow.h>
#include <platform/report/TextOutput.h>
#include <platform/ui/ModalDoor.h>
#include "CarnesImpressora.h"
#include "PaginasCarne.h"
#include "PaginasCarneLogo.h"
#include <core/Impressoras.h>
#include <core/frmRdp.h>
#include <platform/report/PageRenderer.h>
#include <platform/os/Drives.h>

#include <QDir>
#include <QPrinter>

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace vk::carne;

namespace {

const QStringList kColunas{QStringLiteral("Empresa"), QStringLiteral("Codigo"),     QStringLiteral("Cliente"),
                           QStringLiteral("Cidade"),  QStringLiteral("Emissão"),    QStringLiteral("Titulo"),
                           QStringLiteral("Parcela"), QStringLiteral("Vencimento"), QStringLiteral("Valor"),
                           QStringLiteral("Select")};
// Index of the check box column, after the nine texts that carrega() writes in heading order. A
// column inserted before it shifts this number and can shift the column numbers tested in
// carrega().
constexpr int kSelect = 9;

// Writes an amount the Brazilian way, with dots between thousands and a decimal comma: the text
// "-1234567.89" becomes "-1.234.567,89".
QString dinheiro(const vk::Decimal& v)
{
    QString s = v.round(2).toString();
    QString inteiro = s.section(QLatin1Char('.'), 0, 0);
    const bool neg = inteiro.startsWith(QLatin1Char('-'));
    // The sign is set aside before grouping; left in, "-123" would count as four characters and
    // come out as "-.123".
    inteiro.remove(QLatin1Char('-'));
    // Dots go in from right to left, so the positions still to come stay valid: "1234567" has 7
    // digits and gets dots at 4 and then at 1. With three digits i starts at 0 and nothing is
    // inserted.
    for (int i = int(inteiro.size()) - 3; i > 0; i -= 3) inteiro.insert(i, QLatin1Char('.'));
    return (neg ? QStringLiteral("-") : QString()) + inteiro + QLatin1Char(',') + s.section(QLatin1Char('.'), 1, 1);
}

} // namespace

TfrmSelecionarboletos::TfrmSelecionarboletos(const Contexto& ctx, QWidget* parent) : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("frmSelecionarboletos"));
    setWindowTitle(QString::fromUtf8("Selecionar Carnês"));
    resize(1100, 600);
    auto* v = new QVBoxLayout(this);
    auto* barra = new QHBoxLayout;
    btnSair = new QPushButton(QStringLiteral("Fechar"), this);
    btnSair->setObjectName(QStringLiteral("btnSair"));
    btnSair->setToolTip(QStringLiteral("Fechar a Janela"));
    SpeedButton1 = new QPushButton(QStringLiteral("Marcar todos"), this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton2 = new QPushButton(QStringLiteral("Desmarcar todos"), this);
    SpeedButton2->setObjectName(QStringLiteral("SpeedButton2"));
    SpeedButton3 = new QPushButton(QString::fromUtf8("Contar carnês selecionados"), this);
    SpeedButton3->setObjectName(QStringLiteral("SpeedButton3"));
    btnImprimir = new QPushButton(QString::fromUtf8("Imprimir carnês pre configurados"), this);
    btnImprimir->setObjectName(QStringLiteral("btnImprimir"));
    btnImprimir->setToolTip(QString::fromUtf8("Impressão de Boletos"));
    chkPrintEntrada = new QCheckBox(QStringLiteral("Imprimir Entrada"), this);
    chkPrintEntrada->setObjectName(QStringLiteral("chkPrintEntrada"));
    for (QWidget* w : std::initializer_list<QWidget*>{btnSair, SpeedButton1, SpeedButton2, SpeedButton3, btnImprimir, chkPrintEntrada})
        barra->addWidget(w);
    barra->addStretch();
    v->addLayout(barra);
    // Sorting stays off, as it is by default in a QTableWidget: carrega() and tblTitulos() rely on
    // row r being title r of m_titulos.
    DBGrid1 = new QTableWidget(0, int(kColunas.size()), this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setHorizontalHeaderLabels(kColunas);
    // This stops text editing only; the check boxes still answer to a click, through the flags
    // that carrega() gives their items.
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->verticalHeader()->hide();
    v->addWidget(DBGrid1, 1);
    auto* contagem = new QHBoxLayout;
    lblAbertos = new QLabel(this);
    lblPagos = new QLabel(this);
    lblTotal = new QLabel(this);
    for (QLabel* l : {lblAbertos, lblPagos, lblTotal}) {
        l->hide();
        contagem->addWidget(l);
    }
    contagem->addStretch();
    v->addLayout(contagem);
    connect(btnSair, &QPushButton::clicked, this, &QDialog::accept);
    connect(SpeedButton1, &QPushButton::clicked, this, &TfrmSelecionarboletos::SpeedButton1Click);
    connect(SpeedButton2, &QPushButton::clicked, this, &TfrmSelecionarboletos::SpeedButton2Click);
    connect(SpeedButton3, &QPushButton::clicked, this, &TfrmSelecionarboletos::SpeedButton3Click);
    connect(btnImprimir, &QPushButton::clicked, this, [this] { btnImprimirClick(); });
}

// Defined where frmRdp.h is included, since m_rdpProprio needs the complete TfrmRdp to delete it.
TfrmSelecionarboletos::~TfrmSelecionarboletos() = default;

// Replaces the whole list, so marks the user made on an earlier one are lost and each row starts
// from its title's own marcado. The grid owns the items, and setItem() deletes the one it
// replaces.
void TfrmSelecionarboletos::carrega(const QList<TituloCarne>& titulos)
{
    m_titulos = titulos;
    DBGrid1->setRowCount(int(titulos.size()));
    for (int r = 0; r < titulos.size(); ++r) {
        const TituloCarne& t = titulos[r];
        const QStringList textos{QString::number(t.codEmp), QString::number(t.codCli), t.nomCli, t.cidade,
                                 t.emissao.toString(QStringLiteral("dd/MM/yyyy")), t.titulo, QString::number(t.parcela),
                                 t.vencimento.toString(QStringLiteral("dd/MM/yyyy")), dinheiro(t.vlrPar)};
        for (int c = 0; c < textos.size(); ++c) {
            auto* it = new QTableWidgetItem(textos[c]);
            if (c == 1 || c == 6 || c == 8) it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            DBGrid1->setItem(r, c, it);
        }
        auto* sel = new QTableWidgetItem;
        sel->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        sel->setCheckState(t.marcado ? Qt::Checked : Qt::Unchecked);
        DBGrid1->setItem(r, kSelect, sel);
    }
    DBGrid1->resizeColumnsToContents();
}

// Gives a copy of the loaded titles with the marks now in the grid; m_titulos itself keeps the
// marks it was loaded with. A title without a row would keep its loaded mark too.
QList<TituloCarne> TfrmSelecionarboletos::tblTitulos() const
{
    QList<TituloCarne> l = m_titulos;
    for (int r = 0; r < l.size() && r < DBGrid1->rowCount(); ++r) l[r].marcado = DBGrid1->item(r, kSelect)->checkState() == Qt::Checked;
    return l;
}

void TfrmSelecionarboletos::marcaTodos(bool marca)
{
    for (int r = 0; r < DBGrid1->rowCount(); ++r) DBGrid1->item(r, kSelect)->setCheckState(marca ? Qt::Checked : Qt::Unchecked);
}

void TfrmSelecionarboletos::SpeedButton1Click() { marcaTodos(true); }

void TfrmSelecionarboletos::SpeedButton2Click()
{
    // The counts were made for marks that are about to go, so they are hidden until
    // SpeedButton3Click() works them out again.
    for (QLabel* l : {lblAbertos, lblPagos, lblTotal}) l->hide();
    marcaTodos(false);
}

void TfrmSelecionarboletos::SpeedButton3Click()
{
    // The whole list goes to contaCarnes(), marks included, not just the marked titles. value()
    // below gives an empty text for an index that textosContagem() did not fill.
    const QStringList t = textosContagem(contaCarnes(m_ctx.modReceber(), tblTitulos()));
    lblAbertos->setText(t.value(0));
    lblPagos->setText(t.value(1));
    lblTotal->setText(t.value(2));
    for (QLabel* l : {lblAbertos, lblPagos, lblTotal}) l->show();
}

// Only imprimeEmPorta() and imprimeSpooler() can make this return false. True does not mean that
// something was printed: it also covers nothing marked, a preview closed by the user and a model
// that no branch takes.
bool TfrmSelecionarboletos::btnImprimirClick()
{
    ConfigGeralStore& cfg = m_ctx.configuracao();
    const int modelo = modeloCarne(cfg.Busca_Valor_Referencia(QStringLiteral("edtMod_CarneReceber")));
    QList<TituloCarne> marcados;
    for (const TituloCarne& t : tblTitulos())
        if (t.marcado) marcados << t;
    ordena(marcados);
    // The tests run in order and the first match wins, so a number accepted by modeloDePorta()
    // never reaches the branches below.
    if (modeloDePorta(modelo)) return imprimeEmPorta(modelo, marcados);
    if (modelo == 6) return imprimeSpooler(marcados);
    if (modelo == 21) {
        if (marcados.isEmpty()) return true; // nothing marked: no report is opened
        CarneRolo(relatorio(), linhasRecibo(marcados, loja(), leitorCliente(), leitorEntrada()), QDate::currentDate());
        return true;
    }
    if (modeloTexto(modelo)) {
        const auto vendedor = [this](int codigo) {
            if (!m_ctx.aplicativo) return QString();
            const QVariantMap v = m_ctx.aplicativo->primeiraLinha(QStringLiteral("VENDEDORES"), QStringLiteral("COD_VEN = :v"),
                                                                  {{QStringLiteral("v"), codigo}}, QStringLiteral("NOM_VEN"));
            return v.value(QStringLiteral("NOM_VEN")).toString().trimmed();
        };
        CarneFormulario(relatorio(), modelo, marcados, leitorCliente(), vendedor, QDate::currentDate());
        return true;
    }
    if (modeloGrafico(modelo)) {
        const vk::report::Document doc = modelo == 27 ? duplicatas(marcados) : carnes(modelo, marcados);
        vk::report::PreviewWindow previa(doc, this);
        vk::ui::execModal(previa);
        return true;
    }
    // A number outside the settings' list prints nothing.
    return true;
}

// Makes one LinhaDuplicata per title, reading the customer anew for each: a customer with three
// instalments is read three times. An inactive or missing customer still gives a line, with its
// fields empty.
vk::report::Document TfrmSelecionarboletos::duplicatas(const QList<TituloCarne>& marcados) const
{
    ConfigGeralStore& cfg = m_ctx.configuracao();
    EmpresaDuplicata e;
    // The company comes from the current row of tblEmpresa, which must be open and not empty;
    // otherwise e keeps its defaults. A column that FindField() does not find gives an empty text.
    if (m_ctx.gerencia && m_ctx.gerencia->tblEmpresa.Active() && !m_ctx.gerencia->tblEmpresa.IsEmpty()) {
        const auto campo = [&](const char* c) {
            const vk::db::Field f = m_ctx.gerencia->tblEmpresa.FindField(QLatin1String(c));
            return f.valid() ? f.AsString().trimmed() : QString();
        };
        e = {campo("NOME"), campo("ENDERECO"), campo("CEP"), campo("CIDADEUF"), campo("CNPJ"), campo("IE")};
    }
    QList<LinhaDuplicata> linhas;
    for (const TituloCarne& t : marcados) {
        const QVariantMap c = m_ctx.modReceber().primeiraLinha(QStringLiteral("CLIENTES"), QStringLiteral("CODIGO = :c AND ATIVO = 'A'"),
                                                               {{QStringLiteral("c"), t.codCli}});
        const auto s = [&](const char* k) { return c.value(QLatin1String(k)).toString().trimmed(); };
        linhas << linhaDuplicata(t, e,
                                 {s("NOME"), s("ENDERECO"), s("CEP"), s("CIDADE"), s("UF"), s("TIPOCLI"), s("CPF"), s("IDENTIDADE"), s("CNPJ"), s("IE")});
    }
    // A logo that cannot be read leaves the page without it.
    const QString arquivo = (cfg.Busca_Valor_Referencia(QStringLiteral("edtImagemOS1")) + cfg.Busca_Valor_Referencia(QStringLiteral("edtImagemOS2"))).trimmed();
    // The path is stored in two halves and trimmed only after joining, so the seam itself is left
    // as it is. An empty path gives a null image without trying to load one.
    const QImage logo = arquivo.isEmpty() ? QImage() : QImage(arquivo);
    return PaginasDuplicata(linhas, logo, QDate::currentDate());
}

// Chooses the page builder in three groups by the data its layout needs: the customer's address
// and document for 8 and 12, fuller customer data and the company for the next six, the shop's
// name alone for the rest.
vk::report::Document TfrmSelecionarboletos::carnes(int modelo, const QList<TituloCarne>& marcados) const
{
    if (modelo == 8 || modelo == 12) {
        QList<LinhaCarneCliente> linhas;
        for (const TituloCarne& t : marcados) {
            const QVariantMap c = m_ctx.modReceber().primeiraLinha(QStringLiteral("CLIENTES"), QStringLiteral("CODIGO = :c AND ATIVO = 'A'"),
                                                                   {{QStringLiteral("c"), t.codCli}});
            const auto s = [&](const char* k) { return c.value(QLatin1String(k)).toString().trimmed(); };
            linhas << LinhaCarneCliente{t, s("ENDERECO").left(50), s("TIPOCLI") == QLatin1String("F") ? s("CPF") : s("CNPJ")};
        }
        // The logo file the layout was made with; without it the page prints without the logo.
        const QImage logo(QDir(vk::os::programFolder()).filePath(QStringLiteral("logoclientes/logo_Pellworth.jpg")));
        return modelo == 12 ? PaginasOstvane(linhas) : PaginasPellworth(linhas, logo);
    }
    if (modelo == 16 || modelo == 17 || modelo == 18 || modelo == 23 || modelo == 25 || modelo == 28) {
        ConfigGeralStore& cfg = m_ctx.configuracao();
        QList<LinhaCarneLogo> linhas;
        for (const TituloCarne& t : marcados) {
            const QVariantMap c = m_ctx.modReceber().primeiraLinha(QStringLiteral("CLIENTES"), QStringLiteral("CODIGO = :c AND ATIVO = 'A'"),
                                                                   {{QStringLiteral("c"), t.codCli}});
            const auto s = [&](const char* k) { return c.value(QLatin1String(k)).toString().trimmed(); };
            LinhaCarneLogo l;
            l.titulo = t;
            // Without this test an unfound customer would get a lone space as address and city,
            // from the separators joined below, instead of empty texts.
            if (!c.isEmpty()) {
                l.endereco = s("ENDERECO") + QLatin1Char(' ') + s("BAIRRO");
                l.cidade = (s("CIDADE") + QLatin1Char(' ') + s("UF")).left(30);
                l.cep = s("CEP").left(10);
                l.fone = s("FONE1");
                l.celular = s("CELULAR");
                l.cpf = s("TIPOCLI") == QLatin1String("F") ? s("CPF") : s("CNPJ");
            }
            linhas << l;
        }
        EmpresaCarne e;
        if (m_ctx.gerencia) {
            // Queries EMPRESA by the code from CodigoEmpresa() instead of reading the fields of
            // tblEmpresa, as duplicatas() and loja() do. An unfound row gives empty texts.
            const QVariantMap r = m_ctx.gerencia->primeiraLinha(QStringLiteral("EMPRESA"), QStringLiteral("CODIGO = :c"),
                                                                {{QStringLiteral("c"), m_ctx.gerencia->CodigoEmpresa()}});
            const auto s = [&](const char* k) { return r.value(QLatin1String(k)).toString().trimmed(); };
            e = {s("NOME"), s("ENDERECO"), s("BAIRRO"), s("NOME_CID"), s("UF"), s("CIDADEUF"), s("CEP"), s("CNPJ"), s("IE"), s("FONE1"), s("FONE2")};
        }
        // A logo that cannot be read leaves its place empty.
        const QString arquivo = (cfg.Busca_Valor_Referencia(QStringLiteral("edtImagemOS1")) + cfg.Busca_Valor_Referencia(QStringLiteral("edtImagemOS2"))).trimmed();
        const QImage logo = arquivo.isEmpty() ? QImage() : QImage(arquivo);
        if (modelo == 23) return PaginasKlimber(linhas, e);
        if (modelo == 28) return PaginasOnsgard(linhas, e);
        if (modelo == 25) {
            const QString chk = cfg.Busca_Valor_Referencia(QStringLiteral("chkCarne")).trimmed().toUpper();
            // Stays empty unless chkCarne is "SIM" or "T", in capitals or not; then it holds four
            // entries, edtLinhacarne1 to edtLinhacarne4, blank ones included, so each line keeps
            // its place.
            QStringList obs;
            if (chk == QLatin1String("SIM") || chk == QLatin1String("T"))
                for (int i = 1; i <= 4; ++i) obs << cfg.Busca_Valor_Referencia(QStringLiteral("edtLinhacarne%1").arg(i)).trimmed();
            return PaginasWintaler(linhas, e, logo, obs);
        }
        return PaginasComLogo(linhas, modelo, e, logo);
    }
    const QString nome = loja().nome;
    if (modelo == 10 || modelo == 24) return PaginasTamber(marcados, modelo, nome);
    if (modelo == 13) return PaginasJundel(marcados, nome);
    // A graphic model not named above ends here, so a number added to modeloGrafico() without a
    // branch of its own would print in this layout.
    return PaginasQuelvar(marcados, nome);
}

LojaCarne TfrmSelecionarboletos::loja() const
{
    LojaCarne loja;
    if (m_ctx.gerencia && m_ctx.gerencia->tblEmpresa.Active() && !m_ctx.gerencia->tblEmpresa.IsEmpty()) {
        const auto campo = [&](const char* c) {
            const vk::db::Field f = m_ctx.gerencia->tblEmpresa.FindField(QLatin1String(c));
            return f.valid() ? f.AsString().trimmed() : QString();
        };
        loja = {campo("NOME"), campo("ENDERECO"), campo("CIDADEUF"), campo("CNPJ"), campo("IE")};
    }
    return loja;
}

std::function<ClienteCarne(int)> TfrmSelecionarboletos::leitorCliente() const
{
    // The pointer is captured rather than this, so the reader needs the TdtmReceber object to stay
    // alive, but not the window.
    TdtmReceber* receber = &m_ctx.modReceber();
    return [receber](int codigo) {
        // Only an active customer gives its data; another prints empty fields.
        const QVariantMap c = receber->primeiraLinha(QStringLiteral("CLIENTES"), QStringLiteral("CODIGO = :c AND ATIVO = 'A'"),
                                                     {{QStringLiteral("c"), codigo}});
        const auto s = [&](const char* k) { return c.value(QLatin1String(k)).toString().trimmed(); };
        // Code 0 marks that no active customer was found: an inactive customer 57 gives 0 and
        // empty texts, an active one gives 57 and its data.
        return ClienteCarne{c.isEmpty() ? 0 : codigo, s("NOME"), s("ENDERECO"), s("BAIRRO"), s("CIDADE"), s("UF"), s("CEP"),
                            s("TIPOCLI"), s("CPF"), s("CNPJ"), s("IE"), s("IDENTIDADE"), s("FONE1"), s("CELULAR")};
    };
}

// Gives three different answers about the first instalment's payment: an empty function while the
// box is off, nullopt when no payment row exists, and otherwise the amount. Calling an empty
// std::function throws, so whoever receives it has to test it first.
std::function<std::optional<vk::Decimal>(int, const QString&)> TfrmSelecionarboletos::leitorEntrada() const
{
    if (!chkPrintEntrada->isChecked()) return {};
    TdtmReceber* receber = &m_ctx.modReceber();
    return [receber](int cli, const QString& tit) -> std::optional<vk::Decimal> {
        const QVariantMap r = receber->primeiraLinha(QStringLiteral("CONTASRECEBIDAS"), QStringLiteral("COD_CLI = :c AND NRO_TIT = :t AND NRO_PAR = 1"),
                                                     {{QStringLiteral("c"), cli}, {QStringLiteral("t"), tit}}, QStringLiteral("VLR_PAG"));
        if (r.isEmpty()) return std::nullopt;
        return vk::decimalOf(r.value(QStringLiteral("VLR_PAG"))).value_or(vk::Decimal());
    };
}

// An rdp already set wins, then frmRdp; failing both, a report is created on first use and kept in
// m_rdpProprio, so the returned reference then lives as long as this window.
TfrmRdp& TfrmSelecionarboletos::relatorio()
{
    if (rdp) return *rdp;
    if (frmRdp) return *frmRdp;
    if (!m_rdpProprio) m_rdpProprio = std::make_unique<TfrmRdp>();
    return *m_rdpProprio;
}

QString TfrmSelecionarboletos::rotaCarne() const
{
    ConfigGeralStore& cfg = m_ctx.configuracao();
    const QString saida = cfg.Busca_Valor_Referencia(QStringLiteral("edtPrtCrnSpooler")).trimmed();
    // The per-computer list is read only when the setting says "config do pc", in capitals or not;
    // otherwise saidaImpressao() gets an empty list.
    const QString lista = saida.compare(QLatin1String("config do pc"), Qt::CaseInsensitive) == 0
                              ? cfg.Busca_Valor_ReferenciaMemo(QStringLiteral("m_imp_pcs_Rec_Carne"))
                              : QString();
    // Only the part before the first '^' is kept: "LPT1^x" gives "LPT1", and a text without it
    // stays whole. imprimeEmPorta() uses the result as a port, imprimeSpooler() as a printer.
    return vk::config::saidaImpressao(saida, lista, NomeDoComputador()).section(QLatin1Char('^'), 0, 0).trimmed();
}

bool TfrmSelecionarboletos::imprimeSpooler(const QList<TituloCarne>& marcados)
{
    if (marcados.isEmpty()) return true; // nothing marked: no printer is chosen
    const vk::report::Document doc = CarneSpooler(linhasRecibo(marcados, loja(), leitorCliente(), leitorEntrada()));
    QPrinter printer(QPrinter::HighResolution);
    // With arquivoImpressao set, the pages go to that file as PDF and no printer is looked up.
    if (!arquivoImpressao.isEmpty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(arquivoImpressao);
    } else {
        // The route names the printer (a part of its name); none found is told and nothing printed.
        if (SelecionaImpressora(rotaCarne(), true) < 0) return false;
        // ImpressoraAtual() is read for the printer that SelecionaImpressora() has just selected,
        // so it must come after that call succeeds.
        printer.setPrinterName(ImpressoraAtual());
    }
    QString erro;
    if (vk::report::printDocument(doc, printer, &erro)) return true;
    if (Tger_uteis* g = m_ctx.dialogosEmUso()) g->Confirma(erro, QStringLiteral("Mensagem"), 3);
    return false;
}

bool TfrmSelecionarboletos::imprimeEmPorta(int modelo, const QList<TituloCarne>& marcados)
{
    if (marcados.isEmpty()) return true; // nothing marked: no port is opened
    ConfigGeralStore& cfg = m_ctx.configuracao();
    // The bytes are complete before the port is opened, so the database reads made by the readers
    // do not hold it open.
    const QByteArray bytes = carneRecibo(modelo, marcados, loja(), leitorCliente(), leitorEntrada(),
                                         linhasAvanco(cfg.Busca_Valor_Referencia(QStringLiteral("Linha_Eject_CNF"))));
    const QString porta = rotaCarne();
    QString erro;
    vk::report::PortOutput out;
    // The chain stops at the first failure: an empty route is never opened, and a port that did
    // not open is never written to. Each of the three cases ends in the message below.
    if (!porta.isEmpty() && out.open(porta, false, &erro) && out.write(bytes, &erro)) return true;
    if (Tger_uteis* g = m_ctx.dialogosEmUso())
        g->Confirma(QString::fromUtf8("Não foi possível imprimir o carnê na porta \"%1\".").arg(porta), QStringLiteral("Mensagem"), 3);
    return false;
}
