#pragma once
// The structure chain of the fiscal-document database and its reference loads. The database
// ships holding only CONFIGNFE, DANFENFE (base columns) and GERADOR; every other table, column,
// index and generator of the structure description (schema/, kind Danfe) is created by an
// ordered chain of steps that each test the database first, so the chain runs any number of
// times: at the end of every run of the main upgrade and from the settings menu. The statements
// are those of the one structure description; a step adds its label to the run summary only
// when it changed something, so a second run has an empty summary.
//
// Reference loads (postal codes, NCM tax rates) run with bound values, never as SQL text read
// from a file; a load that stops half-way is finished on the next run (each keeps a marker row
// written when it completed), and a failure is reported in erros().
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>

class TdtmNFE;
namespace vk::db {
struct ConnectParams;
}

namespace vk::nfe {

class EstruturaNfe {
public:
    EstruturaNfe(TdtmNFE& nfe, QString pastaPrograma);

    // The whole chain; answers the run summary (AtualizacoesExecutadas).
    QString Executa_as_Atiualizacao();
    // Drops and recreates the two PIS/COFINS staging tables (errors reach the caller).
    void ajustaSped1_2();

    // The loads, also callable alone (the settings menu reimports the state rates).
    void importaCeps();                   // "cidades.sql" into CEP
    void importaNcmNacional();            // "MediaImpostos.txt" into NCMIMPOSTO
    void createNcmImposto_Estadual_txt(); // "Tabela_impostos\TabelaIBPTax<UF>14.2.a.csv"
    void importaNcm2017();                // "Tabela_ncm_2017.TXT", rows "AT"

    QString AtualizacoesExecutadas;
    QStringList avisos; // the warnings shown, in order
    QStringList erros;  // steps and loads that failed, with the reason

    // Hooks of the window that runs it: warnings (MensagemAtencao), the progress bar, the
    // import label. Unset hooks do nothing.
    std::function<void(const QString&)> aviso;
    std::function<void(int maximo, int posicao)> progresso;
    std::function<void(const QString&)> rotulo;

    // The structure the shipped database has: CONFIGNFE and DANFENFE without the chain's
    // columns, their shipped indexes, and GERADOR with its row. Creates the file.
    static void criaBancoDeFabrica(const vk::db::ConnectParams& params);

    // Marker rows of the completed loads.
    static constexpr const char* kMarcaCep = "CARGA";
    static constexpr const char* kMarcaNcmNacional = "CARGANAC";
    static constexpr const char* kMarcaNcmEstados = "CARGAUF";

private:
    bool existeTabela(const QString& tabela);
    bool existeCampo(const QString& tabela, const QString& campo);
    bool existeIndice(const QString& indice);
    bool existeGerador(const QString& gerador);
    bool existeLinha(const QString& tabela, const QString& condicao, const QVariantMap& params);
    void ddl(const QString& sql);
    void criaTabela(const QString& tabela);
    void criaIndices(const QString& tabela);
    void adicionaCampo(const QString& tabela, const QString& campo);
    bool tabelaNova(const QString& tabela, const char* rotuloPasso);
    bool campoNovo(const QString& tabela, const QString& campo, const char* rotuloPasso);
    void passosBase();
    // A reference table and its load: the table is made when missing (a warning instead when its
    // file is missing too); answers whether the load is still to run (file there, no marker row).
    bool cargaPendente(const QString& tabela, const QString& nomeArquivo, const QString& avisoSemArquivo,
                       const QString& marca, const QVariantMap& params);
    void passoCep();
    void passoNcm();
    void passoNcmEstados();
    void passo2017();
    void normalizaCnpj();
    void completaEstrutura();
    void guardado(const QString& nome, const std::function<void()>& passo);
    void avisa(const QString& texto);
    void marca(const char* rotuloPasso) { AtualizacoesExecutadas += QLatin1String(rotuloPasso); }
    QString arquivo(const QString& nome) const;
    void commit();

    TdtmNFE& m_nfe;
    QString m_pasta;
};

// The columns the chain adds to the shipped tables.
const QStringList& camposAdicionadosPelaCadeia(const QString& tabela);

} // namespace vk::nfe
