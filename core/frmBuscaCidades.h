#pragma once
// The city, state and country search of the address fields: the IBGE cities by state, the
// IBGE countries and the shop's own list of cities with their postal codes (CIDADES). The
// caller presets the current city, state or IBGE code, shows it and reads the choice back.
#include "JanelaBusca.h"
#include <QString>

#include <memory>
#include <optional>

class QFrame;
class QTabWidget;
class QToolButton;
class QTreeWidget;
class QListWidget;
class TabelasIbge;

namespace vk::db {
class Table;
}
namespace vk::ui {
class DataGrid;
class DBSearchEdit;
} // namespace vk::ui

class TfrmBuscaCidades : public TJanelaBusca {
    Q_OBJECT
public:
    explicit TfrmBuscaCidades(QWidget* parent = nullptr);
    ~TfrmBuscaCidades() override;

    // Keeps only the named pages ("Cidades", "Paises", "Lista_Cidade" in the text).
    void DeixarVisivel(const QString& paginas);

    // The cities' page alone over `pai`, opened on the city and state shown; empty when the user
    // chose none.
    struct Escolha {
        QString cidade, uf;
        int ibge = 0;
    };
    static std::optional<Escolha> escolheCidade(QWidget* pai, const QString& cidade, const QString& uf);

    QString ModoBusca = QStringLiteral("C"); // "C" city, "L" city of the shop's list, "P" country
    QString CidadeEscolhida, UfEscolhida, CepEscolhido, PaisEscolhido;
    int CodPaisEscolhido = 0;
    int CodIbgeEscolhido = 0;
    bool PrimeiraVez = true;

    QTabWidget* page;
    QWidget *tabCidades, *tabPaises, *tabListaCidade;
    vk::ui::DataGrid *gridEst, *gridCid, *gridPais, *gridLista;
    vk::ui::DBSearchEdit *edtpescidade, *edtpespais, *edtpescidadecep, *edtpescep;
    QToolButton *btnSair, *btnOk, *btnEliminaCidade, *btnCancelar;
    vk::db::Table& tblListaCep() { return *m_lista; }
    TabelasIbge& tabelas() { return *m_ibge; }

    void FormActivate();
    void pageChange();
    void btnOkClick();
    void btnSairClick();
    void btnCancelarClick();
    void btnEliminaCidadeClick();
    void edtpescidadecepEnter();
    void edtpescepEnter();

protected:
    void showEvent(QShowEvent* event) override;
    void done(int resultado) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void ligaCidadesAoEstado(bool liga);
    void posiciona();

    std::unique_ptr<TabelasIbge> m_ibgeProprio;
    TabelasIbge* m_ibge = nullptr;
    std::unique_ptr<vk::db::Table> m_lista;
    int m_ouvinteEstado = 0;
};
