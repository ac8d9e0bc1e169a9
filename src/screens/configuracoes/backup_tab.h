#pragma once

#include <QCoroTask>
#include <QWidget>

class BackupProvider;
class BusyButton;
class QFrame;
class QLabel;

// The backup and restore of the server's database, each behind an administrator's check (and the restore
// behind a confirmation too). Shows the provider's last outcome, green or red, until it is closed.
class BackupTab : public QWidget {
    Q_OBJECT
public:
    explicit BackupTab(BackupProvider &provider, QWidget *parent = nullptr);

    BusyButton *botaoBackup() const { return _gerar; }
    BusyButton *botaoRestaurar() const { return _restaurar; }
    QLabel *textoSucesso() const { return _sucessoTexto; }
    QLabel *textoErro() const { return _erroTexto; }
    QFrame *caixaSucesso() const { return _sucesso; }
    QFrame *caixaErro() const { return _erro; }

    QCoro::Task<> _gerarBackup();
    QCoro::Task<> _restaurarBackup();
    QCoro::Task<bool> _pedirAutorizacaoAdmin();

private:
    void _refresh();
    QFrame *_caixaDeMensagem(const QString &icone, const QColor &cor, QLabel *&texto);

    BackupProvider &_provider;
    QFrame *_sucesso;
    QLabel *_sucessoTexto;
    QFrame *_erro;
    QLabel *_erroTexto;
    BusyButton *_gerar;
    BusyButton *_restaurar;
};
