/*
 * Exports the staged records of a period as sectioned text files for an outside system: goods
 * notes, coupons, inventory and fuel have a file each, while services, gross revenue and
 * exempt-revenue detail share the PIS/COFINS file. GeraFile_Alfasig runs the sections in a fixed
 * order; they walk in-memory tables by index, build KEY = value lines and append them through an
 * Arquivo, which replaces its target on commit. m_tocados keeps the earlier contents so that a
 * cancelled run can be undone. Sections run inside protegido, which records a failure and lets the
 * run go on, except the gross revenue, whose failure ends it.
 */
#include "ExportacaoAlfasig.h"

#include <taxfiles/sped/rules/dtmSped.h>
#include <taxfiles/writers/BlocosSeccionados.h>
#include <taxfiles/writers/frmEFD_PC_Txt.h>
#include <taxfiles/writers/rules/AcumuladoresEfd.h>
#include <taxfiles/writers/rules/AuxiliaresEfd.h>

#include <base/Windows1252.h>
#include <base/frmfuncvkq.h>
#include <core/Uteis.h>
#include <data/RecordApi.h>
#include <platform/db/MemTable.h>
#include <platform/os/Drives.h>
#include <platform/ui/ModalDoor.h>
#include <platform/ui/NumberFormat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QInputDialog>
#include <QSaveFile>
#include <QTabWidget>

#include <algorithm>
#include <cstring>

namespace vk::efd {

using vk::db::MemTable;
using vk::sped::ExecucaoCancelada;

namespace {

// The driver copies this into m_w.Separador before the first section; line building reads the
// writer's copy, not this constant, so the helpers that receive the separator as an argument stay
// in step with it.
const QString kSep = QStringLiteral("|");

// Like dec and inteiro below, reads the record the table's cursor stands on, so the value changes
// as soon as the table is moved. The text comes untrimmed: callers that compare it or test it for
// emptiness trim it themselves.
QString txt(const MemTable& t, const char* campo)
{
    return t.FieldByName(QLatin1String(campo)).AsString();
}
vk::Decimal dec(const MemTable& t, const char* campo)
{
    return t.FieldByName(QLatin1String(campo)).AsDecimal();
}
int inteiro(const MemTable& t, const char* campo)
{
    return t.FieldByName(QLatin1String(campo)).AsInteger();
}

// KEY = value cut to the width (0: as it stands).
QString F(const char* chave, const QString& valor, int largura = 0)
{
    return Sp(QLatin1String(chave), valor, QString(), largura);
}
// KEY = the number with the mask's decimals, without sign.
QString N(const char* chave, const vk::Decimal& valor, const char* mascara = "00")
{
    // Only the length of the mask counts, as the number of decimals: "00" gives 2, "000" gives 3
    // for quantities, "0000" gives 4 for PIS and COFINS rates, and an empty mask gives 0.
    return Sp(QLatin1String(chave), casasSped(valor, int(std::strlen(mascara))), QString(), 0);
}
QString doisDigitos(int n)
{
    // The sign is dropped and the number padded to at least two digits: 1 gives "01", 50 gives
    // "50" and -1 also gives "01". Callers for which a negative number means something else must
    // test it first, as the item type does.
    return QStringLiteral("%1").arg(std::abs(n), 2, 10, QLatin1Char('0'));
}
// An NCM code in eight digits when its text has more than two characters, else empty.
QString ncmOito(const QString& ncm)
{
    // Going through a number drops punctuation and leading zeros, and the padding puts the zeros
    // back: "0101.21.00" becomes 1012100 and then "01012100". A text of one or two characters
    // counts as no code.
    const QString t = ncm.trimmed();
    return t.size() > 2 ? PreencheZeros(SoNumeros(t).toLongLong(), 8) : QString();
}

// The bytes of a line: Windows-1252; a control character (a line break inside a text) becomes a
// blank, as it would split the line; a character outside the code page its plain form.
QByteArray bytesDaLinha(const QString& linha)
{
    // Works on a copy, one character for one, so the text keeps its length: a CR LF pair inside a
    // description turns into two blanks. Tabs are replaced too, being below 0x20.
    QString limpa = linha;
    for (QChar& c : limpa)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F) c = QLatin1Char(' ');
    // The usual case converts the whole line at once. Only a line with at least one character
    // outside the code page goes through the slower loop below.
    if (auto b = vk::texto::emWindows1252(limpa)) return *b + "\r\n";
    QByteArray r;
    // Walking by code point rather than by QChar keeps a surrogate pair together, so a character
    // outside the basic plane is replaced once and not as two halves.
    for (const char32_t c : limpa.toUcs4()) {
        const QString um = QString::fromUcs4(&c, 1);
        if (auto b = vk::texto::emWindows1252(um))
            r += *b;
        else
            r += vk::sped::textoLatin1(um);
    }
    return r + "\r\n";
}

} // namespace

// ---------------------------------------------------------------- file set

ArquivosAlfasig ArquivosAlfasig::monta(const QString& pasta, const QString& cnpj, const QDate& inicio, const QDate& fim)
{
    // Derives each path from the folder and one base name. Digits 12345678000199 for January 2024
    // give "EFD12345678000199#01012024_31012024.txt"; the prefixes NF_, CF_, IN_ and OC_ tell
    // apart the files in the output folder, and the placeholder bears the bare name.
    ArquivosAlfasig a;
    a.base = QStringLiteral("EFD") + SoNumeros(cnpj) + QLatin1Char('#') + inicio.toString(QStringLiteral("ddMMyyyy"))
             + QLatin1Char('_') + fim.toString(QStringLiteral("ddMMyyyy")) + QStringLiteral(".txt");
    a.pasta = pasta;
    // The cut below counts characters from the end, so the closing separator has to be there
    // first; either slash is accepted as one.
    if (!a.pasta.endsWith(QLatin1Char('\\')) && !a.pasta.endsWith(QLatin1Char('/'))) a.pasta += QLatin1Char('\\');
    // Takes off the last six characters, the length of "\-Fil\", and puts the sibling folder's
    // ending in their place: "C:\SPED\Empresa\-Fil\" becomes "C:\SPED\Empresa_PISCOFINS\-Fil\".
    // The max keeps the count from going negative, since QString::left with a negative count would
    // return the whole folder.
    a.pastaPisCofins = a.pasta.left(std::max<qsizetype>(0, a.pasta.size() - 6)) + QStringLiteral("_PISCOFINS\\-Fil\\");
    a.marcador = a.pasta + a.base;
    a.pisCofins = a.pastaPisCofins + a.base;
    a.notas = a.pasta + QStringLiteral("NF_") + a.base;
    a.cupons = a.pasta + QStringLiteral("CF_") + a.base;
    a.inventario = a.pasta + QStringLiteral("IN_") + a.base;
    a.combustivel = a.pasta + QStringLiteral("OC_") + a.base;
    return a;
}

// Returns the message that refuses the folder, or an empty text when the export may go on. The
// driver calls it before it builds the paths or opens a file.
QString recusaPastaAlfasig(const QString& pasta)
{
    if (pasta.trimmed().isEmpty())
        return QString::fromUtf8("A pasta de saída do SPED não está configurada. Informe-a nas configurações do SPED.");
    // Measures the folder as monta will see it, closing separator included. "C:\A" counts as 5
    // characters and is refused, because cutting six would leave nothing in front of "_PISCOFINS";
    // "C:\SPED" counts as 8 and passes.
    QString p = pasta;
    if (!p.endsWith(QLatin1Char('\\')) && !p.endsWith(QLatin1Char('/'))) p += QLatin1Char('\\');
    if (p.size() <= 6)
        return QString::fromUtf8("A pasta de saída \"%1\" é curta demais para a exportação: a pasta do PIS/COFINS fica ao "
                                 "lado dela, com \"_PISCOFINS\" no lugar da última pasta (\"...\\Empresa\\-Fil\\\"). "
                                 "Informe a pasta completa nas configurações do SPED; nenhum arquivo foi gravado.")
            .arg(pasta);
    return QString();
}

// Returns the refusal text, or an empty text when there is nothing to object to. It looks only at
// a fiscal export of February; for other months or kinds the database is not queried.
QString recusaFevereiroAlfasig(RecordApi& aplicativo, bool spedFiscal, int mes, int ano)
{
    if (!spedFiscal || mes != 2) return QString();
    const int anterior = ano - 1;
    // The sign that the inventory was processed is a row whose item code and year are both the
    // negated previous year: for February 2024 it looks for -2023 in both columns. Rows with a
    // positive item code or year do not match, so they do not count as that sign.
    const QVariantMap marcador = aplicativo.primeiraLinha(QStringLiteral("MERCADORIAS_INVENTARIO"),
                                                          QStringLiteral("COD_MER = :c AND ANO_INV = :a"),
                                                          {{QStringLiteral("c"), -anterior}, {QStringLiteral("a"), -anterior}},
                                                          QStringLiteral("COD_MER"));
    if (!marcador.isEmpty()) return QString();
    return QString::fromUtf8("O inventário do estoque referente ao ano de ") + QString::number(anterior)
           + QString::fromUtf8("\nnão foi processado e gravado.\nvá ao relatorio de inventario e execute o processo de gravação.");
}

// For the text shown to the user only: it follows the regional number format. Numbers in the files
// go through N, which has its own formatting.
QString valorMensagemAlfasig(const vk::Decimal& valor)
{
    return vk::ui::formatNumber(valor, 2, vk::ui::regionalFormat());
}

// ---------------------------------------------------------------- one output file

class ExportacaoAlfasig::Arquivo {
public:
    // Whether a file is open is held by m_f alone. Sections use this to open on their first record
    // and to leave alone a file that was never started.
    bool aberto() const { return m_f != nullptr; }
    // Opens the file; true when it is new (its head lines are to be written).
    bool abre(const QString& local, bool criaNovo, std::map<QString, Tocado>& tocados, bool criaPasta)
    {
        QFileInfo info(local);
        // Must come before the opening, because QSaveFile creates its temporary file in the
        // target's own folder and does not make missing folders.
        if (criaPasta) QDir().mkpath(info.absolutePath());
        std::optional<QByteArray> atual;
        // The old contents are needed twice: as the state to go back to after a cancellation, and
        // as the beginning of the new file when this run extends it. A file that exists but can't
        // be read stops the opening, since neither could be done.
        if (info.exists()) {
            QFile f(local);
            if (!f.open(QIODevice::ReadOnly))
                throw std::runtime_error(QString::fromUtf8("Não foi possível ler o arquivo %1: %2").arg(local, f.errorString()).toStdString());
            atual = f.readAll();
        }
        // Only the first opening of a path in a run records it; a second one would store this
        // run's own output as the state to restore. An entry without a value means that the file
        // did not exist, and the undo then deletes it.
        if (!tocados.count(local)) tocados[local].anterior = atual;
        auto f = std::make_unique<QSaveFile>(local);
        // Without the fallback, a folder where no temporary file can be created makes the opening
        // fail, instead of writing straight over the target and losing its old contents if the run
        // stops midway.
        f->setDirectWriteFallback(false);
        if (!f->open(QIODevice::WriteOnly))
            throw std::runtime_error(QString::fromUtf8("Não foi possível criar o arquivo %1: %2").arg(local, f->errorString()).toStdString());
        m_f = std::move(f);
        m_local = local;
        // An existing file of zero bytes still counts as existing, so when extending it the result
        // is false and the caller writes no head line.
        const bool novo = criaNovo || !atual;
        // QSaveFile starts out empty and replaces the whole target, so extending means writing the
        // earlier bytes again before the new lines.
        if (!novo) grava(*atual);
        return novo;
    }
    void linha(const QString& texto) { grava(bytesDaLinha(texto)); }
    // The closing line, then the file takes its name.
    void fecha(const QString& final)
    {
        if (!m_f) return;
        linha(final);
        confirma();
    }
    // The file takes its name as written.
    void confirma()
    {
        if (!m_f) return;
        // The target changes here and not before: commit puts the temporary file in its place, and
        // returns false as well when an earlier write had failed.
        const bool ok = m_f->commit();
        // The text is read before the reset, which destroys the object holding it. The reset comes
        // before the throw so that the Arquivo is closed, and can be opened again, even after a
        // failed commit.
        const QString erro = m_f->errorString();
        m_f.reset();
        if (!ok)
            throw std::runtime_error(QString::fromUtf8("Não foi possível gravar o arquivo %1: %2").arg(m_local, erro).toStdString());
    }
    // Destroying a QSaveFile that was not committed discards its temporary file, so the target
    // stays as it was before this opening.
    void abandona() { m_f.reset(); }

private:
    // Every byte passes here, so writing with no file open raises an error instead of losing the
    // line. A short write is an error too, which protegido or the driver then reports.
    void grava(const QByteArray& dados)
    {
        if (!m_f) throw std::runtime_error("O arquivo da exportação não está aberto.");
        if (m_f->write(dados) != dados.size())
            throw std::runtime_error(QString::fromUtf8("Não foi possível gravar o arquivo %1: %2").arg(m_local, m_f->errorString()).toStdString());
    }
    std::unique_ptr<QSaveFile> m_f;
    QString m_local;
};

// ---------------------------------------------------------------- frame of the writers

ExportacaoAlfasig::ExportacaoAlfasig(TFrmEFD_PC_Txt& escritor, TdtmSped& sped)
    : m_w(escritor), m_sped(sped), m_notas(std::make_unique<Arquivo>()), m_cupons(std::make_unique<Arquivo>()),
      m_inventario(std::make_unique<Arquivo>()), m_combustivel(std::make_unique<Arquivo>()),
      m_pisCofins(std::make_unique<Arquivo>())
{
    // These three hooks are how the export talks to the user, and they may be replaced after
    // construction. mostraErro and avisa are tested before each call, so an empty one silences
    // that message. This one waits until the user closes the window, and the next section starts
    // only then.
    mostraErro = [this](const QString& texto) {
        // The staged data stays in sight so the user finds the record that failed.
        m_w.mostraDados();
        // The page of the records the failed section reads, when the pages have one.
        for (int i = 0; m_w.painel && i < m_w.painel->pageVer->count(); ++i)
            if (m_w.painel->pageVer->tabText(i) == paginaDoErro) m_w.painel->pageVer->setCurrentIndex(i);
        ::MensagemAtencao(texto);
        m_w.resize(1366, 768);
        m_w.setWindowState(Qt::WindowMaximized);
        m_w.hide();
        vk::ui::execModal(m_w);
    };
    avisa = [](const QString& texto) { ::MensagemAtencao(texto); };
    // A cancelled question returns no value, which is different from an accepted empty text;
    // NomeDaUnidade receives this function and can tell the two apart.
    perguntaUnidade = [this](const QString& prompt) -> std::optional<QString> {
        QInputDialog d(&m_w);
        d.setWindowTitle(QString::fromUtf8("Nome da unidade"));
        d.setLabelText(prompt);
        if (vk::ui::execModal(d) != QDialog::Accepted) return std::nullopt;
        return d.textValue();
    };
}

ExportacaoAlfasig::~ExportacaoAlfasig() = default;

QString ExportacaoAlfasig::nomeUnidade(const QString& unid)
{
    // Passes the question along with the unit, so a section that writes a unit's name may stop and
    // wait for the user in the middle of its file.
    return NomeDaUnidade(m_sped.nfe(), unid, perguntaUnidade);
}

QString ExportacaoAlfasig::campoData(const QString& chave, const QDate& data) const
{
    // An invalid date is passed on as empty text under the same key, so the number of fields in
    // the line does not depend on the data.
    return Sp(chave, data.isValid() ? data.toString(QStringLiteral("ddMMyyyy")) : QString(), QString(), 0);
}

QString ExportacaoAlfasig::linha(const QString& secao, const QStringList& campos) const
{
    // The separator goes between fields only: none after the section's tag and none at the end.
    // Two fields give "[FAT]", the first field, "|" and the second. Lines that need a trailing
    // separator add it themselves.
    return secao + campos.join(m_w.Separador);
}

bool ExportacaoAlfasig::abre(Arquivo& a, const QString& caminho)
{
    // A file this run already wrote (the PIS/COFINS file closed by a failed section) is
    // extended, never started again over what the run put in it.
    const QString local = vk::os::localPath(caminho);
    // The PIS/COFINS folder beside the output folder is made when missing; a missing output
    // folder is told (the setting names a folder the user chose).
    return a.abre(local, m_criaNovo && !m_tocados.count(local), m_tocados, caminho == m_arquivos.pisCofins);
}

void ExportacaoAlfasig::abrePisCofins(const QString& cabeca)
{
    // The first section with something to write opens the file, and its head line is used only
    // when the file is new. With the file already open from an earlier section, the call does
    // nothing and the lines simply follow on.
    if (m_pisCofins->aberto()) return;
    if (abre(*m_pisCofins, m_arquivos.pisCofins)) m_pisCofins->linha(cabeca);
}

void ExportacaoAlfasig::fechaArquivo(Arquivo& a, const QString& final)
{
    // A section that found no record never opened its file, and closing it then neither creates
    // nor changes anything on disk.
    if (!a.aberto()) return;
    try {
        a.fecha(final);
    } catch (const std::exception&) {
        // When the closing line could not be written the file is still open; dropping it here
        // keeps later sections from taking it for a usable one. The error goes on to the caller.
        a.abandona();
        throw;
    }
}

// Frame around a section's body. `final` is the line that closes the file after a failure, `secao`
// the name for the closing message, `pagina` the tab that mostraErro brings to the front and
// `inicio` the start of the error text. On success it does not close the file, so each body closes
// its own, except those that share the PIS/COFINS file.
void ExportacaoAlfasig::protegido(Arquivo& a, const QString& final, const QString& secao, const char* pagina,
                                   const QString& inicio, const std::function<void()>& corpo)
{
    // A failed section closes its file as far as it got, is told and named in the closing
    // message; the run goes on with the next one. A stop by the user goes up to the driver.
    try {
        corpo();
    } catch (const ExecucaoCancelada&) {
        // Caught ahead of the general handler so that a stop by the user is not reported as a
        // failed section; the driver needs it to undo the files.
        throw;
    } catch (const std::exception& e) {
        // An error while closing is swallowed on purpose: the message must tell the failure that
        // came first. By then fechaArquivo has already dropped the file.
        try {
            fechaArquivo(a, final);
        } catch (const std::exception&) {
        }
        m_falhas << secao;
        paginaDoErro = QString::fromUtf8(pagina);
        // The position is whatever the section last stored in posicaoLinha and posicaoReferente,
        // which is why the sections set them before they build the lines of a record.
        const QString texto = inicio + posicaoLinha + QStringLiteral("\r\nReferente: ") + posicaoReferente + QStringLiteral("\r\n")
                              + QString::fromUtf8(e.what());
        if (mostraErro) mostraErro(texto);
    }
}

// Runs `corpo` on each row of `t` whose `campos` equal `valores`, taken in the same order. The
// table must already be indexed by those fields: FindKey goes to the first match, and the walk
// ends at the first row that differs, so matches have to lie together. With no match nothing runs.
void ExportacaoAlfasig::walkFilhos(MemTable& t, const QStringList& campos, const QStringList& valores,
                                   const std::function<void()>& corpo)
{
    QVariantList chave;
    for (const QString& v : valores) chave << v;
    if (t.IsEmpty() || !t.FindKey(chave)) return;
    // Compares with the values passed in, not with the parent's record, so the walk does not
    // depend on the parent's cursor. Blanks at either end are ignored on both sides.
    const auto mesmo = [&] {
        for (int i = 0; i < campos.size(); ++i)
            if (t.FieldByName(campos[i]).AsString().trimmed() != valores[i].trimmed()) return false;
        return true;
    };
    while (!t.Eof() && mesmo()) {
        // The body may walk other tables, as the nested walks do, but must leave this one on its
        // row, because Next goes on from wherever the cursor stands.
        corpo();
        t.Next();
    }
}

void ExportacaoAlfasig::desfazArquivos()
{
    // Open files are dropped first, so that none of them can still replace a target after its old
    // contents are back. The placeholder is not in this list, but its path is in m_tocados like
    // the others.
    for (Arquivo* a : {m_notas.get(), m_cupons.get(), m_inventario.get(), m_combustivel.get(), m_pisCofins.get()})
        a->abandona();
    // Example: an NF_ file that existed gets back the bytes read at its first opening, while a CF_
    // file created by this run has no earlier bytes and is deleted.
    for (const auto& [local, t] : m_tocados) {
        if (!t.anterior) {
            QFile::remove(local);
            continue;
        }
        QSaveFile f(local);
        if (f.open(QIODevice::WriteOnly)) {
            f.write(*t.anterior);
            (void)f.commit();
        }
    }
    m_tocados.clear();
}

// ---------------------------------------------------------------- driver

void ExportacaoAlfasig::GeraFile_Alfasig(const QString& pasta, const QString& tipo, bool visualizar, bool criaNovo,
                                         bool mostraMensagem, bool creditoIcmsSt)
{
    // The positions, the result and the list of failures belong to one run and are cleared at the
    // start, so a second run on the same object does not report what the first one left.
    posicaoLinha.clear();
    posicaoReferente.clear();
    m_sped.dtmSpedCommit().exige();
    m_w.parametros.Resultado.clear();
    m_w.estado.creditoIcmsSt = creditoIcmsSt;
    m_criaNovo = criaNovo;
    m_falhas.clear();
    m_tocados.clear();
    // Viewing only shows the staged data: it returns before any path is built or file opened, and
    // leaves Resultado empty.
    if (visualizar) {
        m_w.mostraDados();
        m_w.resize(1366, 768);
        m_w.setWindowState(Qt::WindowMaximized);
        vk::ui::execModal(m_w);
        return;
    }
    // The folder is checked before anything is touched: a short one would put the PIS/COFINS
    // file relative to the working folder.
    if (const QString recusa = recusaPastaAlfasig(pasta); !recusa.isEmpty()) {
        if (avisa) avisa(recusa);
        m_w.parametros.Resultado = recusa;
        return;
    }
    m_w.Separador = kSep;
    m_arquivos = ArquivosAlfasig::monta(pasta, m_w.parametros.CnpjEmpresa, m_w.parametros.DataInicial, m_w.parametros.DataFinal);
    // The closing message shows these counts and sums. The sections only add to them, so without
    // this reset a second export would show both runs together.
    m_w.estado.notasVenda = {};
    m_w.estado.notasCompra = {};
    m_w.estado.itensCupom = {};
    ValorInventario = vk::Decimal(0);
    // Only the gross revenue and the exempt-revenue detail depend on this flag; the other sections
    // run for either type of export.
    m_pc = tipo == QLatin1String("PC");
    m_w.estado.execucaoPC = m_pc;
    m_w.estado.execucaoFiscal = tipo == QLatin1String("FISCAL");
    // "B" makes the coupon section write items summed by reduction, and any other value makes it
    // write coupon by coupon. The gross revenue and the closing message follow the same choice.
    m_perfil = m_w.parametros.Perfil.trimmed().toUpper();
    m_w.Porcento(QLatin1Char('Z'));
    // A false answer ends the run after the counters are reset but before a file is opened, so
    // there is nothing to undo.
    if (critica && !critica()) return;

    try {
        try {
            // The placeholder is created empty, anew on every run.
            Arquivo marcador;
            // The placeholder has to start empty even when the other files are being extended, so
            // the flag is forced on for this one opening and then given back. With no line
            // written, the commit leaves a file of zero bytes.
            const bool criaNovo = m_criaNovo;
            m_criaNovo = true;
            abre(marcador, m_arquivos.marcador);
            m_criaNovo = criaNovo;
            marcador.confirma();
            // Set only after the placeholder is done: the handler below takes an empty
            // posicaoLinha to mean that the placeholder itself failed. Moving it up would name the
            // wrong part in the message.
            posicaoLinha = QStringLiteral("0111 - ");
            posicaoReferente.clear();
            // The gross revenue comes first because it opens the PIS/COFINS file with [INICIO].
            // The exempt-revenue detail comes last, after the sections that call Ajusta_M410_M810
            // on the same records.
            Line0111_Alfasig();
            LineA100_A170_A110_Alfasig();
            LineC100_C170_C110_Alfasig();
            Dados_de_Cupom_Fiscal_EFD_Express();
            Dados_de_Posto_combustivel();
            Dados_inventario_EFD_Express();
            LineM410_M810_Alfasig();
            // The file stays open across the sections that share it, so it is closed here, once.
            // Without this commit its lines would be discarded.
            fechaArquivo(*m_pisCofins, QStringLiteral(" "));
        } catch (const ExecucaoCancelada&) {
            // A cancelled run leaves the disk as it found it, including files already closed by
            // earlier sections. The second handler of the same type lets the stop pass on to the
            // caller instead of ending as an error message.
            desfazArquivos();
            throw;
        }
    } catch (const ExecucaoCancelada&) {
        throw;
    } catch (const std::exception& e) {
        m_pisCofins->abandona();
        // Before any section: the placeholder; after it the revenue line or the closing of the
        // PIS/COFINS file. The sections after it were not written.
        m_falhas << (posicaoLinha.isEmpty() ? QStringLiteral("arquivo de controle (") + m_arquivos.base + QLatin1Char(')')
                                            : QString::fromUtf8("PIS/COFINS e as seções seguintes"));
        const QString texto = QString::fromUtf8(e.what()) + QStringLiteral("\r\nLinha: ") + posicaoLinha
                              + QStringLiteral("\r\nReferente: ") + posicaoReferente;
        if (avisa) avisa(texto);
    }

    // The same counter holds different things: items of the reductions under profile B, whole
    // coupons otherwise. The label has to change with it.
    const QString cupons = m_perfil == QLatin1String("B") ? QStringLiteral("Itens de Cupom = ") : QStringLiteral("Cupons Fiscais = ");
    const QString inventario = ValorInventario > 0
                                   ? QStringLiteral("Valor total do inventario R$ = ") + valorMensagemAlfasig(ValorInventario)
                                   : QString();
    // A failed section doesn't hide the totals: the text opens with the names of the failed parts
    // and still shows what was counted, which may include records of a section that stopped
    // halfway.
    QString abertura = QStringLiteral("Arquivo gerado com sucesso... \r\n");
    if (!m_falhas.isEmpty())
        abertura = QString::fromUtf8("Exportação incompleta: falhou a gravação de %1. Os arquivos dessas seções estão "
                                     "incompletos; corrija o problema e gere novamente. \r\n")
                       .arg(m_falhas.join(QStringLiteral(", ")));
    const auto& e = m_w.estado;
    const QString texto = abertura + (mostraMensagem ? QStringLiteral("\r\n") : QString()) + QStringLiteral("com : \r\nNotas de Venda = ")
                          + QString::number(e.notasVenda.quantidade) + QStringLiteral("  R$ = ") + valorMensagemAlfasig(e.notasVenda.valor)
                          + QStringLiteral("\r\nNotas de Compra = ") + QString::number(e.notasCompra.quantidade)
                          + QStringLiteral("  R$ = ") + valorMensagemAlfasig(e.notasCompra.valor) + QStringLiteral("\r\n") + cupons
                          + QString::number(e.itensCupom.quantidade) + QStringLiteral("  R$ = ")
                          + valorMensagemAlfasig(e.itensCupom.valor) + QStringLiteral("\r\n") + inventario;
    // The result is stored whether or not it is shown, so a caller that turned the message off can
    // still read how the run ended.
    m_w.parametros.Resultado = texto;
    if (mostraMensagem && avisa) avisa(texto);
}

// ---------------------------------------------------------------- goods notes

void ExportacaoAlfasig::LineC100_C170_C110_Alfasig()
{
    auto& r = m_w.registros;
    MemTable &c100 = r.tblB_C100, &c170 = r.tblB_C170, &fat = r.tblB_C100_Fatura, &med = r.tblB_C170_Med;
    protegido(*m_notas, QString(), QStringLiteral("notas fiscais (NF_)"), "Notas", QString::fromUtf8("Erro de importação com arquivo de notas.\r\nLinha: "), [&] {
        // Each index must match the fields that walkFilhos or the lookups below search by. They
        // are set inside the protected body, so a failure to set one is reported like any other
        // failure of this section.
        fat.setIndexFieldNames(QStringLiteral("nro_nota;ser"));
        r.tblB_0150.setIndexFieldNames(QStringLiteral("cod_part"));
        r.tblB_0450.setIndexFieldNames(QStringLiteral("cod_inf"));
        c170.setIndexFieldNames(QStringLiteral("num_doc_not;ser;control"));
        med.setIndexFieldNames(QStringLiteral("nro_doc;control;nro_item"));
        r.tblB_0400.setIndexFieldNames(QStringLiteral("cod_nat_cfop"));
        r.tblB_0200.setIndexFieldNames(QStringLiteral("cod_item"));
        r.tblB_0190.setIndexFieldNames(QStringLiteral("Unid"));
        // Without ICMS-ST credit, the ST base and value of the note and the ST rate and value of
        // the item go out as zero, whatever the tables hold.
        const bool st = m_w.estado.creditoIcmsSt;
        // Lives across the notes: ACUMULA is called once per note and CALCULA once per item on the
        // same object, and the item line reads its shares only after CALCULA.
        RateioNota rateio;
        // Each note adds one to the count and its vl_doc to the sum: ind_oper "0" goes to
        // purchases and any other value to sales. This happens before the note's line is written,
        // so a note that fails afterwards is already in the totals.
        for (c100.First(); !c100.Eof(); c100.Next()) {
            const QString num = txt(c100, "num_doc_not"), ser = txt(c100, "ser"), mod = txt(c100, "cod_mod").trimmed();
            posicaoLinha = QStringLiteral("C100 - ") + QString::number(c100.RecNo());
            posicaoReferente = QStringLiteral("NF: ") + num;
            (txt(c100, "ind_oper").trimmed() == QLatin1String("0") ? m_w.estado.notasCompra : m_w.estado.notasVenda)
                .soma(dec(c100, "vl_doc"));
            // Opened on the first note, so a period without notes does not touch the NF_ file.
            if (!m_notas->aberto() && abre(*m_notas, m_arquivos.notas)) m_notas->linha(QStringLiteral("[NOTAS]"));
            m_w.Porcento(QLatin1Char('C'));
            const vk::Decimal zero(0);
            m_notas->linha(linha(QStringLiteral("[NOTA]"),
                                 {F("IND_OPER", txt(c100, "ind_oper"), 1), F("IND_EMIT", txt(c100, "ind_emit"), 1), F("COD_MOD", mod, 2),
                                  F("COD_SIT", txt(c100, "cod_sit"), 2), F("SER", ser, 3), F("NUM_DOC", num, 9),
                                  F("CHV_NFE", txt(c100, "chv_nfe"), 44), campoData(QStringLiteral("DT_DOC"), c100.FieldByName(QStringLiteral("dt_doc")).AsDate()),
                                  campoData(QStringLiteral("DT_E_S"), c100.FieldByName(QStringLiteral("dt_e_s")).AsDate()),
                                  N("VL_DOC", dec(c100, "vl_doc")), F("IND_PGTO", txt(c100, "ind_Pgto"), 1),
                                  N("VL_DESC", dec(c100, "vl_desc")), N("VL_ABAT_NT", dec(c100, "vl_abat_nt")),
                                  N("VL_MERC", dec(c100, "vl_merc")), F("IND_FRT", txt(c100, "ind_frt"), 1),
                                  N("VL_FRT", dec(c100, "vl_frt")), N("VL_SEG", dec(c100, "vl_seg")), N("VL_OUT_DA", dec(c100, "vl_out_da")),
                                  N("VL_BC_ICMS", dec(c100, "vl_bc_icms")), N("VL_ICMS", dec(c100, "vl_icms")),
                                  N("VL_BC_ICMS_ST", st ? dec(c100, "vl_bc_imcs_st") : zero),
                                  N("VL_ICMS_ST", st ? dec(c100, "vl_icms_st") : zero), N("VL_IPI", dec(c100, "vl_ipi")),
                                  N("VL_PIS", dec(c100, "vl_pis")), N("VL_COFINS", dec(c100, "vl_cofins")),
                                  N("VL_PIS_ST", dec(c100, "vl_pis_st")), N("VL_COFINS_ST", dec(c100, "vl_cofins_st"))}));
            m_notas->linha(QStringLiteral("[CLIENTE_FORNECEDOR]")
                           + Busca_Cli_For(r.tblB_0150, txt(c100, "cod_part"), QStringLiteral("UF"), mod, m_w.parametros.UfEmpresa, m_w.Separador));
            // Locate leaves the cursor on the text it found, and the lines below read from there;
            // that is why the code is tested for emptiness first and the section skipped without a
            // match.
            if (!txt(c100, "cod_inf").trimmed().isEmpty() && r.tblB_0450.Locate(QStringLiteral("cod_inf"), {txt(c100, "cod_inf")})) {
                // The text goes out in two fields of 255 characters at most. Of 600 characters,
                // the first field takes 1 to 255, the second 256 to 510, and the last 90 are not
                // written.
                const QString t = txt(r.tblB_0450, "txt");
                m_notas->linha(linha(QStringLiteral("[INFCOMPL]"),
                                     {F("COD_INF", txt(r.tblB_0450, "cod_inf"), 6), F("TXT", t.left(255)), F("TXT_COMPL", t.mid(255, 255))}));
            }
            // Invoice, instalments, volumes and carrier are written only for model "01"; notes of
            // other models go straight to their items.
            if (mod == QLatin1String("01")) {
                bool primeira = true;
                // The invoice and its instalments come from the same rows: the first row gives the
                // [FAT] line and also the first [DUP]. A note with three instalments yields one
                // [FAT] and three [DUP], and one with no rows yields neither.
                walkFilhos(fat, {QStringLiteral("nro_nota"), QStringLiteral("ser")}, {num, ser}, [&] {
                    if (primeira)
                        m_notas->linha(linha(QStringLiteral("[FAT]"),
                                             {F("IND_EMIT", txt(c100, "ind_emit"), 1), F("IND_TIT", txt(fat, "ind_tit"), 2),
                                              F("NUM_TIT", txt(fat, "num_tit")), F("QTD_PARC", txt(fat, "qtd_parc")),
                                              N("VL_TIT", dec(fat, "vlr_tit"))}));
                    primeira = false;
                    m_notas->linha(linha(QStringLiteral("[DUP]"),
                                         {F("NUM_PARC", txt(fat, "nro_parc")),
                                          campoData(QStringLiteral("DT_VCTO"), fat.FieldByName(QStringLiteral("dt_vcto")).AsDate()),
                                          N("VL_PARC", dec(fat, "vl_parc"))}));
                });
                // The volume line needs at least one vehicle, state, quantity or weight; otherwise
                // it would go out with blanks and zeros only.
                if (!txt(c100, "veic_id").trimmed().isEmpty() || !txt(c100, "uf_id").trimmed().isEmpty() || dec(c100, "qtd_vol") > 0
                    || dec(c100, "peso_brt") > 0 || dec(c100, "peso_liq") > 0)
                    m_notas->linha(linha(QStringLiteral("[VOL]"),
                                         {F("VEIC_ID", txt(c100, "veic_id"), 7), N("QTD_VOL", dec(c100, "qtd_vol"), ""),
                                          N("PESO_BRT", dec(c100, "peso_brt")), N("PESO_LIQ", dec(c100, "peso_liq")),
                                          F("UF_ID", txt(c100, "uf_id"), 2)}));
                const QString transp = Busca_Cli_For(r.tblB_0150, txt(c100, "cod_part_Tra"), QString(), QString(), m_w.parametros.UfEmpresa,
                                                     m_w.Separador);
                if (!transp.isEmpty()) m_notas->linha(QStringLiteral("[TRANSP_VOL]") + transp);
            }
            // Must run before the item walk. It receives the items table too, and whatever row it
            // leaves that table on, walkFilhos searches for the note's first item again.
            Rateio_de_frete(rateio, QStringLiteral("ACUMULA"), c100, c170, m_w.parametros.IcmsRateioDespesas);
            const QString control = txt(c100, "control");
            // `control` is part of the key so that two notes with the same number and series but
            // different controls do not take each other's items.
            walkFilhos(c170, {QStringLiteral("num_doc_not"), QStringLiteral("ser"), QStringLiteral("control")}, {num, ser, control}, [&] {
                const QString item = txt(c170, "cod_item");
                posicaoLinha = QStringLiteral("C170 - ") + QString::number(c100.RecNo());
                posicaoReferente = QStringLiteral("NF: ") + num + QStringLiteral(" It: ") + item;
                m_w.Porcento(QLatin1Char('C'));
                const QString natureza = r.tblB_0400.Locate(QStringLiteral("cod_nat_cfop"), {txt(c170, "cod_nat")})
                                             ? txt(r.tblB_0400, "desc")
                                             : QString();
                // The first digit of the code is left out to get the situation: "020" gives 20 and
                // "170" gives 70. With fewer than two digits the situation is 0, so no reduction
                // is worked out.
                const QString cst = ConvCst_Icms(txt(c170, "cst_icms").trimmed());
                const QString situacao = SoNumeros(cst);
                const int sit = situacao.size() > 1 ? situacao.mid(1).toInt() : 0;
                // For situations 20 and 70, the reduction is the part of the item's value left out
                // of its base: 100.00 with a base of 60.00 gives 40.00. It uses the item's own
                // base, before the share of expenses that the line adds to VL_BC_ICMS.
                const vk::Decimal reducao = sit == 20 || sit == 70 ? dec(c170, "vl_item") - dec(c170, "vl_bc_icms") : vk::Decimal(0);
                Rateio_de_frete(rateio, QStringLiteral("CALCULA"), c100, c170, m_w.parametros.IcmsRateioDespesas);
                // Discount, insurance, freight and other expenses come from the note's
                // apportionment and not from the item's columns, and the ICMS base and value have
                // their share of the expenses added to the item's own amounts.
                m_notas->linha(linha(
                    QStringLiteral("[ITEM]"),
                    {F("__COD_ORIG", item), F("DESCR_COMPL", txt(c170, "desc_compl"), 60), N("QTD", dec(c170, "qtd"), "000"),
                     F("UNID", txt(c170, "unid"), 6), F("__DESCR_UNID", nomeUnidade(txt(c170, "unid").trimmed())),
                     N("VL_ITEM", dec(c170, "vl_item")), N("VL_DESC", rateio.DescontoItem), F("IND_MOV", txt(c170, "ind_mov"), 1),
                     F("CST_ICMS", cst), F("CFOP", txt(c170, "cfop"), 4), F("__DESCR_NAT", natureza),
                     N("VL_BC_ICMS", dec(c170, "vl_bc_icms") + rateio.BaseIcmsDespesas), N("ALIQ_ICMS", dec(c170, "aliq_icms")),
                     N("VL_ICMS", dec(c170, "vl_icms") + rateio.IcmsDespesas), N("VL_BC_ICMS_ST", dec(c170, "vl_bc_icms_st")),
                     N("ALIQ_ST", st ? dec(c170, "aliq_st") : vk::Decimal(0)), N("VL_ICMS_ST", st ? dec(c170, "vl_icms_st") : vk::Decimal(0)),
                     F("IND_APUR", txt(c170, "ind_apur"), 1), F("CST_IPI", txt(c170, "cst_ipi"), 2), N("VL_BC_IPI", dec(c170, "vl_bc_ipi")),
                     N("ALIQ_IPI", dec(c170, "aliq_ipi")), N("VL_IPI", dec(c170, "vl_ipi")), F("CST_PIS", doisDigitos(inteiro(c170, "cst_pis"))),
                     N("VL_BC_PIS", dec(c170, "vl_bc_pis")), N("ALIQ_PIS", dec(c170, "aliq_pis"), "0000"), N("VL_PIS", dec(c170, "vl_pis")),
                     F("CST_COFINS", doisDigitos(inteiro(c170, "cst_cofins"))), N("VL_BC_COFINS", dec(c170, "vl_bc_cofins")),
                     N("ALIQ_COFINS", dec(c170, "aliq_cofins"), "0000"), N("VL_COFINS", dec(c170, "vl_cofins")),
                     N("__VL_SEG", rateio.SeguroItem), N("__VL_FRETE", rateio.FreteItem), N("__VL_OUTR", rateio.OutrasItem),
                     N("__VL_RED_BC", reducao)}));
                // The product line follows its item line directly, and the vehicle and medicine
                // lines come after it, so the order of the lines is what ties them to the item.
                m_notas->linha(QStringLiteral("[PROD]") + BuscaProduto(r.tblB_0200, m_sped.nfe(), item, perguntaUnidade, m_w.Separador));
                if (c170.FieldByName(QStringLiteral("eVeiculo")).AsBoolean())
                    m_notas->linha(linha(QStringLiteral("[VEIC]"),
                                         {F("IND_VEI_OPER", txt(c170, "ind_vei_oper"), 1), F("CHASSI_VEIC", txt(c170, "chassi_vei"))}));
                // The flag is read from the item's current row and so are the values of the key,
                // before the walk starts; the inner walk moves only the medicine table.
                if (c170.FieldByName(QStringLiteral("eMed")).AsBoolean())
                    walkFilhos(med, {QStringLiteral("nro_doc"), QStringLiteral("control"), QStringLiteral("nro_item")},
                               {num, txt(c170, "control"), txt(c170, "num_item")}, [&] {
                                   m_notas->linha(linha(
                                       QStringLiteral("[MED]"),
                                       {F("LOTE_MED", txt(med, "lote_med")), N("QTD_ITEM", dec(med, "qtd_item"), "000"),
                                        campoData(QStringLiteral("DT_FAB"), med.FieldByName(QStringLiteral("dt_fab")).AsDate()),
                                        campoData(QStringLiteral("DT_VAL"), med.FieldByName(QStringLiteral("dt_val")).AsDate()),
                                        F("IND_MED", txt(med, "ind_med"), 1), F("TP_PROD", txt(med, "tp_prod"), 1),
                                        N("VL_TAB_MAX", dec(med, "vl_tab_max"))}));
                               });
                // PIS and COFINS are passed separately because an item may have a different
                // situation for each. The value is the item's full vl_item, without discount, and
                // the nature is the fixed kNaturezaDoItem, where the coupons pass their own.
                Ajusta_M410_M810(r, txt(c170, "cst_pis"), QStringLiteral("P"), item, dec(c170, "vl_item"), kNaturezaDoItem);
                Ajusta_M410_M810(r, txt(c170, "cst_cofins"), QStringLiteral("C"), item, dec(c170, "vl_item"), kNaturezaDoItem);
            });
        }
        // Closes inside the body, so that a failed commit is reported as a failure of this
        // section. The empty text still writes a line, which is just the line break.
        fechaArquivo(*m_notas, QString());
    });
}

// ---------------------------------------------------------------- service notes

void ExportacaoAlfasig::LineA100_A170_A110_Alfasig()
{
    auto& r = m_w.registros;
    MemTable &a100 = r.tblB_A100, &a170 = r.tblB_A170;
    protegido(*m_pisCofins, QStringLiteral(" "), QString::fromUtf8("notas de serviço (PIS/COFINS)"), "", QString::fromUtf8("Erro de importação com arquivo de servicos.\r\nLinha: "), [&] {
        // Without service notes the section leaves before opening anything; the shared file then
        // keeps only what the gross revenue may have put in it.
        if (a100.IsEmpty()) return;
        abrePisCofins(QStringLiteral("[SERVICOS_S_ICMS]"));
        // One line per establishment, written before the notes. It is built by hand instead of
        // through `linha` because it ends with a separator, which `linha` would not add.
        for (r.tblB_0140.First(); !r.tblB_0140.Eof(); r.tblB_0140.Next())
            m_pisCofins->linha(QStringLiteral("[EMPRESA]") + vk::sped::EscritorEfd::cp(SoNumeros(txt(r.tblB_0140, "cnpj")), 14) + m_w.Separador);
        r.tblB_0150.setIndexFieldNames(QStringLiteral("cod_part"));
        r.tblB_0450.setIndexFieldNames(QStringLiteral("cod_inf"));
        // Items are tied to a service note by number and series only; there is no `control` field
        // in this key, unlike the goods notes.
        a170.setIndexFieldNames(QStringLiteral("num_doc_not;ser"));
        r.tblB_0200.setIndexFieldNames(QStringLiteral("cod_item"));
        r.tblB_0190.setIndexFieldNames(QStringLiteral("Unid"));
        for (a100.First(); !a100.Eof(); a100.Next()) {
            const QString num = txt(a100, "num_doc_not"), ser = txt(a100, "ser");
            posicaoLinha = QStringLiteral("A100 - ") + QString::number(a100.RecNo());
            posicaoReferente = QStringLiteral("NF: ") + num;
            const QDate doc = a100.FieldByName(QStringLiteral("dt_doc")).AsDate();
            QDate exec = a100.FieldByName(QStringLiteral("dt_exec_serv")).AsDate();
            // A date never typed reads as the engine's day one: the service took place on the note's date.
            if (exec == QDate(1899, 12, 31)) exec = doc;
            m_pisCofins->linha(linha(
                QStringLiteral("[NF_SERV]"),
                {F("IND_OPER", txt(a100, "ind_oper"), 1), F("IND_EMIT", txt(a100, "ind_emit"), 1), F("COD_SIT", txt(a100, "cod_sit"), 2),
                 F("SER", ser), F("NUM_DOC", num), F("CHV_NFSE", txt(a100, "chv_nfe")), campoData(QStringLiteral("DT_DOC"), doc),
                 campoData(QStringLiteral("DT_EXE_SERV"), exec), N("VL_DOC", dec(a100, "vlr_doc")), F("IND_PGTO", txt(a100, "ind_pgto"), 1),
                 N("VL_DESC", dec(a100, "vlr_desc")), N("VL_BC_PIS", dec(a100, "vlr_bc_pis")), N("VL_PIS", dec(a100, "vlr_pis")),
                 N("VL_BC_COFINS", dec(a100, "vlr_bc_cofins")), N("VL_COFINS", dec(a100, "vlr_cofins")),
                 N("VL_PIS_RET", dec(a100, "vlr_pis_ret")), N("VL_COFINS_RET", dec(a100, "vlr_cofins_ret")),
                 N("VL_ISS", dec(a100, "vlr_iss"))}));
            m_pisCofins->linha(QStringLiteral("[CLIENTE_FORNEC_SERV]")
                               + Busca_Cli_For(r.tblB_0150, txt(a100, "cod_part"), QStringLiteral("UF"), QString(), m_w.parametros.UfEmpresa,
                                               m_w.Separador));
            if (!txt(a100, "cod_inf").trimmed().isEmpty() && r.tblB_0450.Locate(QStringLiteral("cod_inf"), {txt(a100, "cod_inf")})) {
                const QString t = txt(r.tblB_0450, "txt");
                m_pisCofins->linha(linha(QStringLiteral("[INFCOMPL_NF_SERV]"),
                                         {F("COD_INF", txt(r.tblB_0450, "cod_inf"), 6), F("TXT", t.left(255)), F("TXT_COMPL", t.mid(255, 255))}));
            }
            // The file is not closed after the walk: the exempt-revenue detail goes on in the same
            // one and the driver closes it. Only a failure closes it here, through protegido.
            walkFilhos(a170, {QStringLiteral("num_doc_not"), QStringLiteral("ser")}, {num, ser}, [&] {
                const QString item = txt(a170, "cod_item");
                posicaoLinha = QStringLiteral("A170 - ") + QString::number(a170.RecNo());
                posicaoReferente = QStringLiteral("NF: ") + num + QStringLiteral(" IT: ") + item;
                m_w.Porcento(QLatin1Char('C'));
                // The situations are read as text and converted, so a blank or non-numeric one
                // becomes 0 and goes out as "00".
                m_pisCofins->linha(linha(
                    QStringLiteral("[ITEM_NF_SERV]"),
                    {F("__COD_ORIG", item), F("DESCR_COMPL", txt(a170, "desc_compl"), 60), N("VL_ITEM", dec(a170, "vl_item")),
                     N("VL_DESC", dec(a170, "vl_desc")), F("CST_PIS", doisDigitos(txt(a170, "cst_pis").trimmed().toInt())),
                     N("VL_BC_PIS", dec(a170, "vl_bc_pis")), N("ALIQ_PIS", dec(a170, "aliq_pis"), "0000"), N("VL_PIS", dec(a170, "vl_pis")),
                     F("CST_COFINS", doisDigitos(txt(a170, "cst_cofins").trimmed().toInt())), N("VL_BC_COFINS", dec(a170, "vl_bc_cofins")),
                     N("ALIQ_COFINS", dec(a170, "aliq_cofins"), "0000"), N("VL_COFINS", dec(a170, "vl_cofins"))}));
                m_pisCofins->linha(QStringLiteral("[PROD_NF_SERV]") + BuscaProduto(r.tblB_0200, m_sped.nfe(), item, perguntaUnidade, m_w.Separador));
                Ajusta_M410_M810(r, txt(a170, "cst_pis"), QStringLiteral("P"), item, dec(a170, "vl_item"), kNaturezaDoItem);
                Ajusta_M410_M810(r, txt(a170, "cst_cofins"), QStringLiteral("C"), item, dec(a170, "vl_item"), kNaturezaDoItem);
            });
        }
    });
}

// ---------------------------------------------------------------- coupons

void ExportacaoAlfasig::Dados_de_Cupom_Fiscal_EFD_Express()
{
    auto& r = m_w.registros;
    MemTable &eq = r.tbl_Ecf_Equipamento, &rdz = r.tbl_Ecf_Rdz, &tot = r.tbl_Ecf_Rdz_Tot, &itz = r.tbl_Ecf_Rdz_Itens,
             &cf = r.tbl_Ecf_CupomF, &icf = r.tbl_Ecf_Itens_CF;
    // Chooses between two shapes of the same sales: under profile B the items hang from the totals
    // of each reduction; otherwise each reduction is followed by its coupons and their items. Only
    // one of the two is written in a run.
    const bool perfilB = m_perfil == QLatin1String("B");
    protegido(*m_cupons, QStringLiteral(" "), QStringLiteral("cupons fiscais (CF_)"), "Cupom Fiscal", QString::fromUtf8("Erro de importação com arquivo de cupom fiscal.\r\nLinha: "), [&] {
        // The walks below are nested by these keys: register to its reductions, reduction to
        // totals and coupons, total or coupon to items. An index with other fields would break the
        // nesting, as walkFilhos depends on matching rows lying together.
        rdz.setIndexFieldNames(QStringLiteral("nro_cx"));
        tot.setIndexFieldNames(QStringLiteral("cod_aut_rdz"));
        itz.setIndexFieldNames(QStringLiteral("cod_aut_rdz;cod_prog"));
        cf.setIndexFieldNames(QStringLiteral("cod_aut_rdz"));
        icf.setIndexFieldNames(QStringLiteral("cod_aut_rdz;num_doc"));
        for (eq.First(); !eq.Eof(); eq.Next()) {
            if (!m_cupons->aberto() && abre(*m_cupons, m_arquivos.cupons)) m_cupons->linha(QStringLiteral("[NOTAS]"));
            posicaoLinha = QStringLiteral("Equi - ");
            posicaoReferente = QStringLiteral("eq: ") + txt(eq, "ecf_fab");
            m_cupons->linha(linha(QStringLiteral("[EQUIPAMENTO_ECF]"), {F("COD_MOD", txt(eq, "cod_mod"), 2), F("ECF_MOD", txt(eq, "ecf_mod"), 20),
                                                                       F("ECF_FAB", txt(eq, "ecf_fab"), 20), F("ECF_CX", txt(eq, "ecf_cx"), 3)}));
            walkFilhos(rdz, {QStringLiteral("nro_cx")}, {txt(eq, "ecf_cx")}, [&] {
                m_w.Porcento(QLatin1Char('C'));
                const QDate dia = rdz.FieldByName(QStringLiteral("dt_doc")).AsDate();
                const QString diaTexto = dia.toString(QStringLiteral("dd/MM/yyyy"));
                // Kept in a variable because the totals, the items and the coupons of this
                // reduction are all searched by it.
                const QString aut = txt(rdz, "cod_aut_rdz");
                posicaoLinha = QStringLiteral("Reducao - ") + QString::number(rdz.RecNo());
                posicaoReferente = QStringLiteral("RDZ: ") + diaTexto;
                m_cupons->linha(linha(QStringLiteral("[REDUCAOZ]"), {campoData(QStringLiteral("DT_DOC"), dia), F("CRO", txt(rdz, "cro"), 3),
                                                                    F("CRZ", txt(rdz, "crz"), 6), F("NUM_COO_FIN", txt(rdz, "coo_fin"), 6),
                                                                    N("GT_FIN", dec(rdz, "gt_fin")), N("VL_BRT", dec(rdz, "vl_brt"))}));
                m_cupons->linha(linha(QStringLiteral("[PIS_COFINS_TOT]"), {N("VL_PIS", dec(rdz, "vl_pis")), N("VL_COFINS", dec(rdz, "vl_cofins"))}));
                walkFilhos(tot, {QStringLiteral("cod_aut_rdz")}, {aut}, [&] {
                    const QString codTot = txt(tot, "cod_tot_par").trimmed();
                    posicaoLinha = QStringLiteral("Totais Reducao - ") + QString::number(tot.RecNo());
                    posicaoReferente = QStringLiteral("Tot RDZ: ") + diaTexto + QLatin1Char('/') + codTot;
                    QStringList campos{F("COD_TOT_PAR", codTot, 7), N("VLR_ACUM_TOT", dec(tot, "vlr_acum_tot"))};
                    // The totaliser's number goes out only when its code starts with T, so this
                    // line has two or three fields depending on the code.
                    if (codTot.startsWith(QLatin1Char('T'))) campos << F("NR_TOT", txt(tot, "nr_tot"), 2);
                    m_cupons->linha(linha(QStringLiteral("[TOT_PARC_REDZ]"), campos));
                    // Leaves the lambda and not the section: it ends the work on this totaliser
                    // and the walk moves on to the next one.
                    if (!perfilB) return;
                    walkFilhos(itz, {QStringLiteral("cod_aut_rdz"), QStringLiteral("cod_prog")}, {aut, txt(tot, "COD_PROG")}, [&] {
                        m_w.Porcento(QLatin1Char('C'));
                        const QString orig = txt(itz, "cod_orig_mer");
                        posicaoLinha = QStringLiteral("Itens Reducao - ") + QString::number(itz.RecNo());
                        posicaoReferente = QStringLiteral("It RDZ: ") + diaTexto + QStringLiteral(" It: ") + orig;
                        const vk::Decimal vl = dec(itz, "vl_item"), aliq = dec(itz, "aliq_icms");
                        m_w.estado.itensCupom.soma(vl);
                        const QString ncm = ncmOito(txt(itz, "cod_ncm"));
                        const QString unid = txt(itz, "unid").trimmed();
                        // Found once and used for both the sale unit and the inventory unit, which
                        // here are the same, so the name is looked up once per item.
                        const QString nome = nomeUnidade(unid);
                        // ICMS is worked out here from the item's value: rate 18 on 50.00 gives 18
                        // x 50.00 / 100 = 9.00. The base is the whole value when the rate is above
                        // zero and zero otherwise. COD_GEN is the first two digits of the NCM
                        // code, and stays empty without one.
                        m_cupons->linha(linha(
                            QStringLiteral("[ITENS_RED_Z]"),
                            {F("__COD_ORIG", orig), F("DESCR_ITEM", txt(itz, "descr_item")), F("UNID", unid, 6), F("__DESCR_UNID", nome),
                             F("UNID_INV", unid, 6), F("__DESCR_UNID_INV", nome), F("TIPO_ITEM", txt(itz, "tipo_item"), 2), F("COD_NCM", ncm),
                             F("COD_GEN", ncm.left(2), 2), N("ALIQ_ICMS", aliq), N("QTD", dec(itz, "qtd_item"), "000"), N("VL_ITEM", vl),
                             N("VL_PIS", dec(itz, "vl_pis")), N("VL_COFINS", dec(itz, "vl_cofins")),
                             F("__CST_ICMS", ConvCst_Icms(txt(itz, "cst_icms").trimmed())),
                             F("__CFOP", QStringLiteral("%1").arg(inteiro(itz, "cfop"), 4, 10, QLatin1Char('0'))),
                             F("__CST_PIS", doisDigitos(inteiro(itz, "cst_pis"))), N("__VL_BC_ICMS", aliq > 0 ? vl : vk::Decimal(0)),
                             N("__ALIQ_ICMS", aliq), N("__VL_ICMS", (aliq * vl).divide(vk::Decimal(100), 2)), N("__VL_BC_PIS", dec(itz, "vl_bc_pis")),
                             N("__ALIQ_PIS", dec(itz, "aliq_pis"), "0000"), F("__CST_COFINS", doisDigitos(inteiro(itz, "cst_cofins"))),
                             N("__VL_BC_COFINS", dec(itz, "vl_bc_cofins")), N("__ALIQ_COFINS", dec(itz, "aliq_cofins"), "0000")}));
                        Ajusta_M410_M810(r, txt(itz, "cst_pis"), QStringLiteral("P"), orig, vl, inteiro(itz, "cod_nat_rec"));
                        Ajusta_M410_M810(r, txt(itz, "cst_cofins"), QStringLiteral("C"), orig, vl, inteiro(itz, "cod_nat_rec"));
                    });
                });
                // Under profile B the reduction ends here: its items were already written above,
                // and adding the coupons would count the same sales twice in itensCupom.
                if (perfilB) return;
                walkFilhos(cf, {QStringLiteral("cod_aut_rdz")}, {aut}, [&] {
                    const QString numDoc = txt(cf, "num_doc");
                    const QDate diaCf = cf.FieldByName(QStringLiteral("dt_doc")).AsDate();
                    posicaoLinha = QStringLiteral("CF - ") + QString::number(cf.RecNo());
                    posicaoReferente = QStringLiteral("CF: ") + numDoc + QStringLiteral(" Dt: ") + diaCf.toString(QStringLiteral("dd/MM/yyyy"));
                    // Counts whole coupons by their document value; the items below are written
                    // but not added, as they are part of this amount.
                    m_w.estado.itensCupom.soma(dec(cf, "vl_doc"));
                    m_cupons->linha(linha(QStringLiteral("[DOC_FISC_EMIT_ECF]"),
                                          {F("COD_MOD", txt(cf, "cod_mod"), 2), F("COD_SIT", txt(cf, "cod_sit"), 2), F("NUM_DOC", numDoc, 6),
                                           campoData(QStringLiteral("DT_DOC"), diaCf), N("VL_DOC", dec(cf, "vl_doc")),
                                           N("VL_PIS", dec(cf, "vl_pis")), N("VL_COFINS", dec(cf, "vl_cofins")),
                                           F("CPF_CNPJ", SoNumeros(txt(cf, "cpf_cnpj"))), F("NOM_ADQ", txt(cf, "nom_adq"))}));
                    walkFilhos(icf, {QStringLiteral("cod_aut_rdz"), QStringLiteral("num_doc")}, {aut, numDoc}, [&] {
                        const QString orig = txt(icf, "cod_orig_mer");
                        posicaoLinha = QStringLiteral("ICF - ") + QString::number(icf.RecNo());
                        posicaoReferente = QStringLiteral("ICF: ") + numDoc + QStringLiteral(" It: ") + orig;
                        const QString ncm = ncmOito(txt(icf, "cod_ncm"));
                        const QString unid = txt(icf, "unid").trimmed();
                        const QString nome = nomeUnidade(unid);
                        const vk::Decimal aliq = dec(icf, "aliq_icms");
                        // ALIQ_ICMS twice: the outside system reads the line so.
                        m_cupons->linha(linha(
                            QStringLiteral("[ITENS_DOC_FISC_EMIT_ECF]"),
                            {N("QTD", dec(icf, "qtd_item"), "000"), F("QTD_CANC", QString()), F("UNID", unid, 6), N("VL_ITEM", dec(icf, "vl_item")),
                             N("__VL_ICMS", dec(icf, "vl_icms")), F("CST_ICMS", ConvCst_Icms(txt(icf, "cst_icms").trimmed())),
                             F("CFOP", txt(icf, "cfop"), 4), N("ALIQ_ICMS", aliq), N("VL_PIS", dec(icf, "vl_pis")),
                             N("VL_COFINS", dec(icf, "vl_cofins")), F("__DESCR_UNID", nome), F("__COD_ORIG", orig),
                             F("DESCR_ITEM", txt(icf, "desc_item")), F("COD_BARRA", txt(icf, "cod_barra")), F("UNID_INV", unid, 6),
                             F("__DESCR_UNID_INV", nome), F("TIPO_ITEM", txt(icf, "tipo_item"), 2), F("COD_NCM", ncm), F("EX_IPI", QString()),
                             F("COD_GEN", ncm.left(2), 2), F("COD_LST", QString()), N("ALIQ_ICMS", aliq), N("__ALIQ_ICMS", aliq),
                             N("__VL_BC_ICMS", dec(icf, "vl_bc_icms")), F("__CST_PIS", doisDigitos(inteiro(icf, "cst_pis"))),
                             N("__VL_BC_PIS", dec(icf, "vl_bc_pis")), N("__ALIQ_PIS", dec(icf, "aliq_pis"), "0000"),
                             F("__CST_COFINS", doisDigitos(inteiro(icf, "cst_cofins"))), N("__VL_BC_COFINS", dec(icf, "vl_bc_cofins")),
                             N("__ALIQ_COFINS", dec(icf, "aliq_cofins"), "0000")}));
                    });
                });
            });
        }
        // Under profile B each item was already passed to Ajusta_M410_M810 as it was written. In
        // this mode the coupon items are gathered here instead and passed as sums.
        if (!perfilB) {
            // Coupon revenue without contribution, one sum per situation (04 to 09) and nature.
            struct Linha {
                int cst, natureza;
                vk::Decimal valor;
                QString doc, orig;
                int recno;
            };
            std::vector<Linha> linhas;
            // Clears the index used by the walks above, as this pass reads the whole table from
            // first to last and puts the rows in its own order.
            icf.setIndexFieldNames(QString());
            for (icf.First(); !icf.Eof(); icf.Next()) {
                const int cst = inteiro(icf, "cst_pis");
                if (cst >= 4 && cst <= 9)
                    linhas.push_back({cst, inteiro(icf, "cod_nat_rec"), dec(icf, "vl_item"), txt(icf, "num_doc"), txt(icf, "cod_orig_mer"),
                                      icf.RecNo()});
            }
            // Puts rows of the same situation and nature next to each other, which the grouping
            // loop depends on. Being stable, it keeps the table's order within a group.
            std::stable_sort(linhas.begin(), linhas.end(), [](const Linha& a, const Linha& b) {
                return a.cst != b.cst ? a.cst < b.cst : a.natureza < b.natureza;
            });
            // Rows (6, 2, 10.00), (4, 1, 5.00) and (6, 2, 2.50), as situation, nature and value,
            // are sorted into two groups: 5.00 for situation 4 and 12.50 for situation 6.
            for (size_t i = 0; i < linhas.size();) {
                vk::Decimal soma(0);
                size_t j = i;
                for (; j < linhas.size() && linhas[j].cst == linhas[i].cst && linhas[j].natureza == linhas[i].natureza; ++j) {
                    m_w.Porcento(QLatin1Char('C'));
                    posicaoLinha = QStringLiteral("ICF - ") + QString::number(linhas[j].recno);
                    posicaoReferente = QString::fromUtf8("Gera Apuracao: ") + linhas[j].doc + QStringLiteral(" It: ") + linhas[j].orig;
                    soma += linhas[j].valor;
                }
                // The COFINS sum takes the PIS situation of the group, as the outside system expects.
                const QString cst = QString::number(linhas[i].cst);
                // The item code is "0" because the sum covers several items. Situation and nature
                // are taken from the group's first row, and are the same in the others.
                Ajusta_M410_M810(r, cst, QStringLiteral("P"), QStringLiteral("0"), soma, linhas[i].natureza);
                Ajusta_M410_M810(r, cst, QStringLiteral("C"), QStringLiteral("0"), soma, linhas[i].natureza);
                // j is always past i, since a group's first row matches itself, so the loop moves
                // forward and ends.
                i = j;
            }
        }
        fechaArquivo(*m_cupons, QStringLiteral(" "));
    });
}

// ---------------------------------------------------------------- fuel

QString ExportacaoAlfasig::itemCombustivel(const QString& codItem)
{
    // Builds the item's fields for the pump and the movement lines, already joined and with no
    // separator at either end; the callers put it between their own fields. The search moves the
    // product table's cursor.
    MemTable& p = m_w.registros.tblB_0200;
    // An empty code is not searched for, so it can't match a product with a blank code. The result
    // guards every later read, because after a failed search the cursor may stand on another
    // product.
    const bool achou = !codItem.trimmed().isEmpty() && p.Locate(QStringLiteral("cod_Item"), {codItem.trimmed()});
    const auto campo = [&](const char* nome) { return achou ? txt(p, nome).trimmed() : QString(); };
    const QString ncm = achou ? ncmOito(campo("cod_ncm")) : QString();
    const int tipo = achou ? inteiro(p, "tipo_item") : 0;
    // An item that was not found has no unit, and in that case the name isn't looked up either, so
    // the user isn't asked about an empty unit. A negative type goes out as "00": doisDigitos
    // drops the sign and would turn -1 into "01".
    const QString unid = campo("unid_inv");
    // An item not staged: its fields go empty, never another item's.
    return QStringList{F("__COD_ORIG", codItem), F("DESCR_ITEM", campo("desc_item")), F("COD_BARRA", campo("cod_bar")),
                       F("UNID_INV", unid, 6), F("__DESCR_UNID", achou ? nomeUnidade(unid) : QString()),
                       F("TIPO_ITEM", achou ? (tipo < 0 ? QStringLiteral("00") : doisDigitos(tipo)) : QString(), 2), F("COD_NCM", ncm),
                       F("EX_IPI", QString()), F("COD_GEN", ncm.left(2), 2), F("COD_LST", QString()),
                       achou ? N("ALIQ_ICMS", dec(p, "aliq_icms")) : F("ALIQ_ICMS", QString())}
        .join(m_w.Separador);
}

void ExportacaoAlfasig::Dados_de_Posto_combustivel()
{
    auto& r = m_w.registros;
    MemTable &bombas = r.tblBombas, &lacres = r.tblBombas_lacre, &mov = r.tblMov_comb, &tq = r.tblMov_comb_tq, &bicos = r.tblMov_Cob_vol_v;
    protegido(*m_combustivel, QStringLiteral(" "), QStringLiteral("LMC (OC_)"), "Bombas / Lacres", QString::fromUtf8("Erro de importação com arquivo LMC.\r\nLinha: "), [&] {
        bombas.setIndexFieldNames(QStringLiteral("cod_bomba"));
        lacres.setIndexFieldNames(QStringLiteral("cod_bomba"));
        mov.setIndexFieldNames(QStringLiteral("cod_pro_lmc"));
        tq.setIndexFieldNames(QStringLiteral("cod_pro_lmc;dt_fecha_int"));
        bicos.setIndexFieldNames(QStringLiteral("cod_pro_lmc;dt_fecha_int;num_tq"));
        // Without pumps nothing at all is written, not even the daily movements further down.
        if (bombas.IsEmpty()) return;
        if (abre(*m_combustivel, m_arquivos.combustivel)) m_combustivel->linha(QStringLiteral("[OUTRASINF]"));
        for (bombas.First(); !bombas.Eof(); bombas.Next()) {
            m_w.Porcento(QLatin1Char('C'));
            m_combustivel->linha(linha(QStringLiteral("[BOMBAS]"), {F("SERIE", txt(bombas, "serie")), F("FABRICANTE", txt(bombas, "fabricante")),
                                                                   F("MODELO", txt(bombas, "modelo")), F("TIPO_MEDICAO", txt(bombas, "tp_med"))}));
            walkFilhos(lacres, {QStringLiteral("cod_bomba")}, {txt(bombas, "cod_bomba")}, [&] {
                m_combustivel->linha(linha(QStringLiteral("[LACRES_BOMBA]"),
                                           {F("NUM_LACRE", txt(lacres, "nro_lacre")),
                                            campoData(QStringLiteral("DT_APLICACAO"), lacres.FieldByName(QStringLiteral("data_lacre")).AsDate())}));
            });
            // Joined by hand because itemCombustivel returns several fields in one text with the
            // separators already between them.
            m_combustivel->linha(QStringLiteral("[BICOS_BOMBA]") + F("NUM_BICO", txt(bombas, "num_bico")) + m_w.Separador
                                 + F("NUM_TANQUE", txt(bombas, "num_tq")) + m_w.Separador + itemCombustivel(txt(bombas, "cod_item")));
        }
        for (mov.First(); !mov.Eof(); mov.Next()) {
            m_w.Porcento(QLatin1Char('C'));
            // Loss and gain of the same day are netted.
            vk::Decimal perda = dec(mov, "vol_perda"), ganho = dec(mov, "vol_sobra");
            if (perda > 0 && ganho > 0) {
                if (ganho >= perda) {
                    ganho = ganho - perda;
                    perda = vk::Decimal(0);
                } else {
                    perda = perda - ganho;
                    ganho = vk::Decimal(0);
                }
            }
            m_combustivel->linha(QStringLiteral("[MOV_COMB]")
                                 + QStringList{campoData(QStringLiteral("DT_FECH"), mov.FieldByName(QStringLiteral("dt_fech")).AsDate()),
                                               N("ESTQ_ABERT", dec(mov, "est_abe"), "000"), N("VOL_ENTR", dec(mov, "vol_entrada"), "000"),
                                               N("VAL_AJ_PERDA", perda, "000"), N("VAL_AJ_GANHO", ganho, "000"),
                                               N("FECH_FISICO", dec(mov, "fecha_fisico"), "000"), itemCombustivel(txt(mov, "cod_item")),
                                               F("COD_COMB", txt(mov, "cod_comb"))}
                                       .join(m_w.Separador));
            // Product and day are read before the walks, as they are the key for the tanks and,
            // with the tank's number, for the nozzles as well.
            const QString prod = txt(mov, "cod_pro_lmc"), dia = txt(mov, "dt_fecha_int");
            walkFilhos(tq, {QStringLiteral("cod_pro_lmc"), QStringLiteral("dt_fecha_int")}, {prod, dia}, [&] {
                m_w.Porcento(QLatin1Char('C'));
                m_combustivel->linha(linha(QStringLiteral("[MOV_COMB_TANQUE]"),
                                           {F("NUM_TANQUE", txt(tq, "num_tq")), N("ESTQ_ABERT", dec(tq, "est_abe"), "000"),
                                            N("VOL_ENTR", dec(tq, "vol_entrada"), "000"), N("VAL_AJ_PERDA", dec(tq, "vol_perda"), "000"),
                                            N("VAL_AJ_GANHO", dec(tq, "vol_sobra"), "000"), N("FECH_FISICO", dec(tq, "fech_fisico"), "000")}));
                // The tank's number is read from the row the outer walk stands on, so each tank
                // line is followed by its own nozzles before the next tank.
                walkFilhos(bicos, {QStringLiteral("cod_pro_lmc"), QStringLiteral("dt_fecha_int"), QStringLiteral("num_tq")},
                           {prod, dia, txt(tq, "num_tq")}, [&] {
                               m_combustivel->linha(linha(QStringLiteral("[VOL_VENDAS]"),
                                                          {F("NUM_BICO", txt(bicos, "num_bico")), N("VAL_FECHA", dec(bicos, "val_fec"), "000"),
                                                           N("VAL_ABERT", dec(bicos, "val_abe"), "000"),
                                                           N("VAL_AFERI", dec(bicos, "val_afer"), "000")}));
                           });
            });
        }
        fechaArquivo(*m_combustivel, QStringLiteral(" "));
    });
}

// ---------------------------------------------------------------- inventory

void ExportacaoAlfasig::Dados_inventario_EFD_Express()
{
    auto& r = m_w.registros;
    MemTable& inv = r.tblInventario;
    const ParametrosEscrita& p = m_w.parametros;
    protegido(*m_inventario, QStringLiteral(" "), QString::fromUtf8("inventário (IN_)"), "Inventario do Estoque", QString::fromUtf8("Erro de importação com arquivo de inventário.\r\nLinha: "), [&] {
        r.tblB_0200.setIndexFieldNames(QStringLiteral("cod_item"));
        r.tblB_0190.setIndexFieldNames(QStringLiteral("Unid"));
        // Starts from zero again at this point, and the driver's message shows the sum only when
        // it is above zero. After a failure it holds what was added up to the record that failed.
        ValorInventario = vk::Decimal(0);
        for (inv.First(); !inv.Eof(); inv.Next()) {
            const QString item = txt(inv, "cod_item");
            posicaoLinha = QStringLiteral("INV - ") + QString::number(inv.RecNo());
            posicaoReferente = QStringLiteral("COD: ") + item;
            // The chart of accounts and the [INVENTARIO] line are written once, when a new file is
            // opened on the first item; a file being extended already has its beginning. DT_ALT is
            // the first of January of the start year, such as 01012024.
            if (!m_inventario->aberto() && abre(*m_inventario, m_arquivos.inventario)) {
                m_inventario->linha(QStringLiteral("[CONTABILIDADE]"));
                m_inventario->linha(linha(QStringLiteral("[PLANO_CONTAS]"),
                                          {F("DT_ALT", QStringLiteral("0101") + QString::number(p.DataInicial.year()), 8),
                                           F("COD_NAT_CC", p.Ctb_NCC, 2), F("IND_CTA", p.Ctb_TC, 1), F("NIVEL", p.Ctb_NC, 1),
                                           F("COD_CTA", p.Ctb_CC), F("NOME_CTA", p.Ctb_NmC)}));
                m_inventario->linha(QStringLiteral("[INVENTARIO]"));
            }
            m_w.Porcento(QLatin1Char('C'));
            MemTable& prod = r.tblB_0200;
            // Without a match the item is still written, with its quantity and value, and the
            // product's description, codes, type and rate go out empty instead of coming from
            // another product.
            const bool achou = prod.Locate(QStringLiteral("cod_Item"), {item.trimmed()});
            const auto campo = [&](const char* nome) { return achou ? txt(prod, nome).trimmed() : QString(); };
            const int tipo = achou ? inteiro(prod, "tipo_item") : 0;
            // Rounded after each item and not once at the end, so moving the rounding out of the
            // loop could change the total shown in the message.
            ValorInventario = ArredondaCasas(2, ValorInventario + dec(inv, "vl_item"));
            const QString unid = txt(inv, "unidade").trimmed();
            m_inventario->linha(linha(
                QStringLiteral("[ITENS_INVENTARIO]"),
                {F("UNID", unid, 6), N("QTD", dec(inv, "qtd"), "000"), N("VL_UNIT", dec(inv, "vl_uni"), "000000"),
                 N("VL_ITEM", dec(inv, "vl_item")), F("IND_PROP", QStringLiteral("0")), F("COD_CTA", p.Ctb_CC), F("__COD_ORIG", item),
                 F("DESCR_ITEM", campo("desc_item")), F("COD_BARRA", campo("cod_bar")), F("__DESCR_UNID", nomeUnidade(unid)),
                 F("TIPO_ITEM", achou ? (tipo < 0 ? QStringLiteral("00") : doisDigitos(tipo)) : QString(), 2),
                 F("COD_NCM", ncmOito(campo("cod_ncm"))), achou ? N("ALIQ_ICMS", dec(prod, "aliq_icms")) : F("ALIQ_ICMS", QString())}));
        }
        fechaArquivo(*m_inventario, QStringLiteral(" "));
    });
}

// ---------------------------------------------------------------- monthly gross revenue

void ExportacaoAlfasig::Line0111_Alfasig()
{
    // No handler of its own: a failure reaches the driver, which tells it.
    if (!m_pc || !m_w.parametros.ind_aprop_cred.trimmed().startsWith(QLatin1Char('2'))) return;
    abrePisCofins(QStringLiteral("[INICIO]"));
    Receita0111 somas;
    // Adds the rows of one table to the shared sums. The CFOP is read only if the table has that
    // column, since looking up a missing one could fail; without it an empty text is passed. The
    // walk moves the table's cursor, which the later sections place again by themselves.
    const auto soma = [&](MemTable& t) {
        for (t.First(); !t.Eof(); t.Next())
            SomaRegistro_0111(somas, txt(t, "cst_pis"), dec(t, "aliq_pis"), dec(t, "aliq_cofins"), dec(t, "vl_bc_pis"),
                              t.fieldIndex(QStringLiteral("cfop")) >= 0 ? txt(t, "cfop") : QString());
    };
    auto& r = m_w.registros;
    soma(r.tblB_A170);
    soma(r.tblB_C170);
    // Takes the same table that the coupon section will write for this profile. Adding both would
    // count the coupon sales twice.
    soma(m_perfil == QLatin1String("B") ? r.tbl_Ecf_Rdz_Itens : r.tbl_Ecf_Itens_CF);
    m_pisCofins->linha(linha(QStringLiteral("[REC_BRUTA_MENSAL]"),
                             {N("REC_BRU_NCUM_TRIB_MI", somas.tributadaNaoCumulativa), N("REC_BRU_NCUM_NT_MI", somas.naoTributadaNaoCumulativa),
                              N("REC_BRU_NCUM_EXP", somas.exportacao), N("REC_BRU_CUM", somas.cumulativa),
                              N("REC_BRU_TOTAL", somas.total())}));
}

// ---------------------------------------------------------------- exempt-revenue detail

void ExportacaoAlfasig::LineM410_M810_Alfasig()
{
    MemTable& m410 = m_w.registros.tblB_M410;
    protegido(*m_pisCofins, QStringLiteral(" "), QStringLiteral("ajustes (PIS/COFINS)"), "", QString::fromUtf8("Erro de importação com arquivo de ajustes.\r\nLinha: "), [&] {
        // Tested when this section runs, at the end, so rows gathered by earlier sections are
        // seen.
        if (!m_pc || m410.IsEmpty()) return;
        // If services or the gross revenue left the file open, the detail simply follows their
        // lines, with no [AJUSTES]. If a failed section closed it, the file is opened again with
        // its lines kept and [AJUSTES] marks where this part begins.
        if (!m_pisCofins->aberto()) {
            abre(*m_pisCofins, m_arquivos.pisCofins);
            m_pisCofins->linha(QStringLiteral("[AJUSTES]"));
        }
        // Two passes over the same table, so that the PIS lines all come before the COFINS lines,
        // whatever order the rows were added in.
        for (const char* tipo : {"P", "C"}) {
            const bool pis = *tipo == 'P';
            for (m410.First(); !m410.Eof(); m410.Next()) {
                if (txt(m410, "tipo_cst").trimmed() != QLatin1String(tipo)) continue;
                // Both kinds take the situation from the cst_pis column; tipo_cst tells them
                // apart, and only the tag and the key's name change. The file is left open here
                // for the driver to close.
                m_pisCofins->linha(linha(pis ? QStringLiteral("[DETAL_REC_ISENTAS_OUTR_PIS]") : QStringLiteral("[DETAL_REC_ISENTAS_OUTR_COFINS]"),
                                         {F(pis ? "__CST_PIS" : "__CST_COFINS", txt(m410, "cst_pis"), 2), F("NAT_REC", txt(m410, "nat_rec"), 3),
                                          N("VL_REC", dec(m410, "vl_rec"))}));
            }
        }
    });
}

} // namespace vk::efd
