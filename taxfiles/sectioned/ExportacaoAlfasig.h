#pragma once
// The sectioned export for the outside fiscal system ALFASIG: instead of one EFD file, the
// period's staged data goes into plain text files of "[SECTION]KEY = value|..." lines (CR LF,
// Windows-1252) that the outside system imports: notes "NF_", coupons "CF_", inventory "IN_",
// fuel "OC_", the PIS/COFINS file in the sibling folder "..._PISCOFINS\-Fil\" and an empty
// placeholder, all named after the company and the period.
//
// Each writer opens its file on its first record (never for an empty source): created anew and
// headed, or, when the run appends and the file exists, extended without a head. A file is
// written beside its final name and takes it when its writer closes it, so a killed run leaves
// every file as it was; "Cancelar" puts back every file the run had touched (removes those it
// created). A section that fails is told with the writer's data pages and the run goes on; the
// closing message then says the export is incomplete and names the sections that failed.
#include <taxfiles/writers/rules/TabelasTrabalhoEfd.h>

#include <platform/db/Decimal.h>

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <optional>

class RecordApi;
class TFrmEFD_PC_Txt;
class TdtmSped;

namespace vk::db {
class MemTable;
}

namespace vk::efd {

// The file set of a run. Paths are the folder's own text (Windows style, "\"), as the outside
// system finds them; vk::os::localPath maps them onto this machine.
struct ArquivosAlfasig {
    QString pasta;          // the output folder with its closing separator
    QString pastaPisCofins; // the folder less its last 6 characters + "_PISCOFINS\-Fil\"
    QString base;           // "EFD" + CNPJ digits + "#" + DDMMAAAA + "_" + DDMMAAAA + ".txt"
    QString marcador, pisCofins, notas, cupons, inventario, combustivel;

    static ArquivosAlfasig monta(const QString& pasta, const QString& cnpj, const QDate& inicio, const QDate& fim);
};

// Why the output folder cannot take the export, or empty: an empty folder, or one of six
// characters or fewer (the PIS/COFINS folder would fall outside it, relative to the working
// folder).
QString recusaPastaAlfasig(const QString& pasta);

// The February guard: with the EFD ICMS/IPI setting on, February's export needs the previous
// year's inventory recorded (its reason marker row in MERCADORIAS_INVENTARIO: COD_MER = ANO_INV =
// minus that year). The message that stops the run, or empty. `mes` and `ano` of the period's end.
QString recusaFevereiroAlfasig(RecordApi& aplicativo, bool spedFiscal, int mes, int ano);

// The closing message's line of an amount: "#,##0.00" in the user's separators.
QString valorMensagemAlfasig(const vk::Decimal& valor);

class ExportacaoAlfasig {
public:
    ExportacaoAlfasig(TFrmEFD_PC_Txt& escritor, TdtmSped& sped);
    ~ExportacaoAlfasig();
    ExportacaoAlfasig(const ExportacaoAlfasig&) = delete;
    ExportacaoAlfasig& operator=(const ExportacaoAlfasig&) = delete;

    // The unit's name when UNIDADE_MEDIDA lacks it (NomeDaUnidade).
    PerguntaUnidade perguntaUnidade;
    // The required-field critique; false: nothing is written. Unset: it passes.
    std::function<bool()> critica;
    // A failed section: shows the text and the writer's data pages (set by default to the
    // writer window's warning and pages; tests may replace it).
    std::function<void(const QString& texto)> mostraErro;
    // A message of the driver (a refused folder, a failure outside the sections).
    std::function<void(const QString& texto)> avisa;

    // The driver. kind "PC" or "FISCAL"; criaNovo: every file created anew (the negation of
    // s_p_c_chkSobreFile); mostraMensagem: the closing message shown, else left in
    // parametros.Resultado. Throws ExecucaoCancelada when the user stops it (the files put back).
    void GeraFile_Alfasig(const QString& pasta, const QString& tipo, bool visualizar, bool criaNovo, bool mostraMensagem,
                          bool creditoIcmsSt);

    // The section writers, in the driver's order.
    void Line0111_Alfasig();
    void LineA100_A170_A110_Alfasig();
    void LineC100_C170_C110_Alfasig();
    void Dados_de_Cupom_Fiscal_EFD_Express();
    void Dados_de_Posto_combustivel();
    void Dados_inventario_EFD_Express();
    void LineM410_M810_Alfasig();

    const ArquivosAlfasig& arquivos() const { return m_arquivos; }
    // The sections that failed in the last run, in the user's words.
    const QStringList& secoesComFalha() const { return m_falhas; }
    vk::Decimal ValorInventario;
    // Where the writer is (register and document), for an error message.
    QString posicaoLinha, posicaoReferente;
    // The data page shown with the last failure ("Notas", "Cupom Fiscal"...; empty: the first).
    QString paginaDoErro;

private:
    class Arquivo;
    struct Tocado {
        std::optional<QByteArray> anterior; // the file's bytes before the run; none: it did not exist
    };

    QString nomeUnidade(const QString& unid);
    QString campoData(const QString& chave, const QDate& data) const;
    QString linha(const QString& secao, const QStringList& campos) const;
    QString itemCombustivel(const QString& codItem);
    void protegido(Arquivo& a, const QString& final, const QString& secao, const char* pagina, const QString& inicio,
                   const std::function<void()>& corpo);
    void fechaArquivo(Arquivo& a, const QString& final);
    bool abre(Arquivo& a, const QString& caminho);
    void abrePisCofins(const QString& cabeca);
    void desfazArquivos();
    void walkFilhos(vk::db::MemTable& t, const QStringList& campos, const QStringList& valores,
                    const std::function<void()>& corpo);

    TFrmEFD_PC_Txt& m_w;
    TdtmSped& m_sped;
    ArquivosAlfasig m_arquivos;
    bool m_criaNovo = true;
    bool m_pc = false;
    QString m_perfil;
    std::unique_ptr<Arquivo> m_notas, m_cupons, m_inventario, m_combustivel, m_pisCofins;
    std::map<QString, Tocado> m_tocados; // by local path
    QStringList m_falhas;
};

} // namespace vk::efd
